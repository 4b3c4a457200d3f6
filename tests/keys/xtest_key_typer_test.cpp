#include "platform/linux/xtest_key_typer.h"

#include "core/shutdown_keys.h"
#include "platform/platform_error.h"
#include "platform/qt/x11_settle.h"
#include "private_session.h"
#include "private_xvfb.h"
#include "scoped_env.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra {
namespace {

class RecordingDiagnostics final : public Diagnostics {
public:
    void report(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Brings a window up and gives it the keyboard. Nothing manages windows under Xvfb, so the
// window takes the focus itself, and the keys go nowhere until the server has given it.
::testing::AssertionResult showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionFailure() << "the test window never became active";
    return ::testing::AssertionSuccess();
}

class XTestKeyTyperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::inPrivateSession())
            GTEST_SKIP() << test::NoPrivateSessionReason;
    }
    void TearDown() override { EXPECT_EQ(m_diagnostics.lines, std::vector<std::string>{}); }

    RecordingDiagnostics m_diagnostics;
    XTestKeyTyper m_strokes{m_diagnostics, makeX11Settle()};
    // Key texts reach the typer as the window's handlers send them: read once, above it.
    KeyTextTyper m_typer{m_strokes};
};

// A dialog, so that Enter presses the focused button as it does in the program's boxes.
class FormDialog : public QDialog {
public:
    FormDialog() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&edit);
        layout->addWidget(&first);
        layout->addWidget(&second);
        QObject::connect(&first, &QPushButton::clicked, [this] { ++firstClicks; });
        QObject::connect(&second, &QPushButton::clicked, [this] { ++secondClicks; });
    }

    QLineEdit edit;
    QPushButton first{"Primo"};
    QPushButton second{"Secondo"};
    int firstClicks = 0;
    int secondClicks = 0;
};

TEST_F(XTestKeyTyperTest, TypedCharactersArriveAsWritten) {
    FormDialog dialog;
    ASSERT_TRUE(showActive(dialog));
    struct Case {
        const char* name;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"plain characters", "abc 123", "abc 123"},
        {"characters that need Shift", "A+b{%}:?Z", "AB%:?Z"},
        {"the notation's own characters", "{+}{^}{%}{~}{{}{}}{(}{)}", "+^%~{}()"},
        {"a letter key in braces stays unshifted", "{F}{f}", "ff"},
        {"editing keys and repeats", "abcd{Left 2}{BS}X{End}!", "aXcd!"},
        {"home and delete", "xyz{Home}{Del}", "yz"},
        {"Ctrl", "old^atyped", "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.edit.clear();
        dialog.edit.setFocus();
        m_typer.typeKeys(c.keys, true);
        EXPECT_EQ(dialog.edit.text().toStdString(), c.text);
    }
}

TEST_F(XTestKeyTyperTest, TabMovesTheFocusAndEnterPressesTheFocusedButton) {
    FormDialog dialog;
    ASSERT_TRUE(showActive(dialog));
    dialog.edit.setFocus();

    m_typer.typeKeys("{Tab}", true);
    EXPECT_EQ(QApplication::focusWidget(), &dialog.first);
    m_typer.typeKeys("{Enter}", true);
    EXPECT_EQ(dialog.firstClicks, 1);

    m_typer.typeKeys("+{Tab}", true);
    EXPECT_EQ(QApplication::focusWidget(), &dialog.edit);
    m_typer.typeKeys("{Tab 2}~", true);
    EXPECT_EQ(QApplication::focusWidget(), &dialog.second);
    EXPECT_EQ(dialog.secondClicks, 1);
    EXPECT_EQ(dialog.firstClicks, 1);
}

// The shutdown sequence quits the program through its own menu, as a user would.
TEST_F(XTestKeyTyperTest, TheShutdownKeysWalkTheMenuAndQuit) {
    QMainWindow window;
    QMenu* fileMenu = window.menuBar()->addMenu("&File");
    fileMenu->addAction("&Apri");
    QAction* exitAction = fileMenu->addAction("E&xit");
    int exits = 0;
    QObject::connect(exitAction, &QAction::triggered, [&] {
        ++exits;
        window.close();
    });
    window.resize(300, 200);
    ASSERT_TRUE(showActive(window));

    m_typer.typeKeys(MenuKeyText, true);
    EXPECT_TRUE(fileMenu->isVisible());
    m_typer.typeKeys(UpKeyText, true);
    EXPECT_EQ(fileMenu->activeAction(), exitAction);
    m_typer.typeKeys(EnterKeyText, true);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(window.isVisible());

    // The rest of the sequence goes to whatever has the focus now, and must not stop it.
    m_typer.typeKeys(TabKeyText, true);
    m_typer.typeKeys(EnterKeyText, true);
    m_typer.typeKeys(TabKeyText, false);
    m_typer.typeKeys(EnterKeyText, false);
    EXPECT_EQ(exits, 1);
}

TEST_F(XTestKeyTyperTest, MalformedTextIsRefusedBeforeAnyKeyGoesOut) {
    FormDialog dialog;
    ASSERT_TRUE(showActive(dialog));
    dialog.edit.setFocus();
    try {
        m_typer.typeKeys("abc{Entr}", true);
        FAIL() << "no error for a malformed key text";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), "cannot type keys: key text \"abc{Entr}\": unknown key name "
                                   "\"Entr\" at column 4");
    }
    m_typer.typeKeys("", true);
    EXPECT_EQ(dialog.edit.text().toStdString(), "");
}

TEST_F(XTestKeyTyperTest, ACharacterNoKeyProducesIsAnError) {
    FormDialog dialog;
    ASSERT_TRUE(showActive(dialog));
    dialog.edit.setFocus();
    try {
        m_typer.typeKeys("ab\u20ac", true);
        FAIL() << "no error for a character the keyboard map lacks";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot type \u20ac: no key of the current keyboard map produces it");
    }
    m_typer.typeKeys("", true);
    EXPECT_EQ(dialog.edit.text().toStdString(), "");
}

// Where keys cannot be injected, the shutdown sequence must still reach its power-off request:
// the typer says why once and lets every call return.
class CountingSettle {
public:
    std::function<void()> function() {
        return [this] { ++calls; };
    }
    int calls = 0;
};

void expectReportedOnceAndReturns(const char* expectedReason) {
    RecordingDiagnostics diagnostics;
    CountingSettle settle;
    XTestKeyTyper strokes(diagnostics, settle.function());
    KeyTextTyper typer(strokes);
    for (int call = 0; call < 3; ++call) {
        EXPECT_NO_THROW(typer.typeKeys(MenuKeyText, true));
        EXPECT_NO_THROW(typer.typeKeys(TabKeyText, false));
    }
    EXPECT_THROW(typer.typeKeys("%", true), PlatformError);
    EXPECT_EQ(diagnostics.lines,
              std::vector<std::string>{std::string("nuvra: cannot type keys: ") + expectedReason +
                                       "; the power-off is requested anyway"});
    EXPECT_EQ(settle.calls, 0);
}

TEST(XTestKeyTyperWithoutDisplay, ReportsOnceAndReturns) {
    struct Case {
        const char* name;
        const char* display; // null: unset
        const char* reason;
    };
    const Case cases[] = {
        {"no DISPLAY", nullptr,
         "no X11 display ($DISPLAY is not set; Wayland sessions are not supported)"},
        {"empty DISPLAY", "",
         "no X11 display ($DISPLAY is not set; Wayland sessions are not supported)"},
        {"nothing listening", ":65535", "cannot open the X11 display :65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScopedEnv display("DISPLAY", c.display);
        expectReportedOnceAndReturns(c.reason);
    }
}

TEST(XTestKeyTyperWithoutDisplay, ServerWithoutXtestIsReportedOnce) {
    if (!test::inPrivateSession())
        GTEST_SKIP() << test::NoPrivateSessionReason;
    const test::PrivateXvfb server({"-tst"});
    ASSERT_FALSE(server.display().empty()) << server.error();
    const test::ScopedEnv display("DISPLAY", server.display().c_str());
    expectReportedOnceAndReturns(
        ("the X11 display " + server.display() + " has no XTEST extension").c_str());
}

} // namespace
} // namespace nuvra
