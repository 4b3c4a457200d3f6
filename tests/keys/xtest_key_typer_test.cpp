#include "platform/linux/xtest_key_typer.h"

#include "core/shutdown_keys.h"
#include "key_typer_contract.h"
#include "platform/qt/x11_settle.h"
#include "platform/services/platform_error.h"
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

#include <optional>
#include <string>
#include <vector>

namespace nuvra {
namespace {

using test::RecordingDiagnostics;

// Brings a window up and gives it the keyboard. Nothing manages windows under Xvfb, so the
// window takes the focus itself, and the keys go nowhere until the server has given it.
::testing::AssertionResult showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return ::testing::AssertionFailure() << "the test window never became active";
    return ::testing::AssertionSuccess();
}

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

class XTestKeyTyperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::inPrivateSession())
            GTEST_SKIP() << test::NoPrivateSessionReason;
    }
    void TearDown() override { EXPECT_EQ(m_diagnostics.lines, std::vector<std::string>{}); }

    RecordingDiagnostics m_diagnostics;
    XTestKeyTyper m_strokes{m_diagnostics, qt::makeX11Settle()};

public:
    // Key texts reach the typer as the window's handlers send them: read once, above it.
    KeyTextTyper typer{m_strokes};
};

// The shared contract's binding: the edit field and the form are one dialog.
class XTestBinding : public XTestKeyTyperTest {
public:
    static constexpr const char* noKeyError =
        "cannot type \u20ac: no key of the current keyboard map produces it";

    static std::vector<test::TypedCase> bindingTypedCases() {
        return {
            {"the notation's own characters with the parentheses", "{+}{^}{%}{~}{{}{}}{(}{)}",
             "+^%~{}()"},
            {"Ctrl", "old^atyped", "typed"},
        };
    }

    ::testing::AssertionResult showEdit() { return showForm(); }
    void clearEdit() {
        m_dialog->edit.clear();
        m_dialog->edit.setFocus();
    }
    std::string editText() const { return m_dialog->edit.text().toStdString(); }

    ::testing::AssertionResult showForm() {
        m_dialog.emplace();
        auto shown = showActive(*m_dialog);
        m_dialog->edit.setFocus();
        return shown;
    }
    test::FormControl focusedFormControl() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus == &m_dialog->edit     ? test::FormControl::Edit
               : focus == &m_dialog->first  ? test::FormControl::First
               : focus == &m_dialog->second ? test::FormControl::Second
                                            : test::FormControl::Other;
    }
    int clicks(test::FormControl button) const {
        return button == test::FormControl::First ? m_dialog->firstClicks : m_dialog->secondClicks;
    }

private:
    std::optional<FormDialog> m_dialog;
};

} // namespace

namespace test {
INSTANTIATE_TYPED_TEST_SUITE_P(XTestKeyTyper, KeyTyperContract, XTestBinding);
} // namespace test

namespace {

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

    typer.typeKeys(MenuKeyText, true);
    EXPECT_TRUE(fileMenu->isVisible());
    typer.typeKeys(UpKeyText, true);
    EXPECT_EQ(fileMenu->activeAction(), exitAction);
    typer.typeKeys(EnterKeyText, true);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(window.isVisible());

    // The rest of the sequence goes to whatever has the focus now, and must not stop it.
    typer.typeKeys(TabKeyText, true);
    typer.typeKeys(EnterKeyText, true);
    typer.typeKeys(TabKeyText, false);
    typer.typeKeys(EnterKeyText, false);
    EXPECT_EQ(exits, 1);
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
              std::vector<std::string>{std::string("cannot type keys: ") + expectedReason +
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
