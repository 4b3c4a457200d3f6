/*
 * Checks the Qt text and warning boxes on a real display by driving each modal box from inside the
 * nested event loop that its blocking call runs. For every case a ModalBoxDriver is built before
 * the call. Its poll timer finds the active modal widget, waits until a second timer has fired
 * twice since the box appeared, and then runs a lambda. That lambda checks the title, text,
 * format, buttons, parent and modality, and then answers by click or key. The tick count also
 * shows that timers kept firing while the box was open. main creates the application only when
 * DISPLAY is set, and SetUp skips without it.
 */
#include "platform/qt/qt_dialogs.h"
#include "platform/services/platform_error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failure messages for Qt texts; found by argument-dependent lookup, hence global.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace nuvra {
namespace {

using qt::QtDialogs;

// Sorting lets the comparison ignore the order in which the box holds its buttons.
std::vector<std::string> sortedTexts(const QList<QAbstractButton*>& buttons) {
    std::vector<std::string> texts;
    for (const QAbstractButton* button : buttons)
        texts.push_back(button->text().toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Returns null when no button matches; callers then fail the test or close the box themselves.
QAbstractButton* buttonWithText(const QList<QAbstractButton*>& buttons, const char* text) {
    for (QAbstractButton* button : buttons)
        if (button->text() == QString::fromUtf8(text))
            return button;
    return nullptr;
}

// Drives a modal box from inside its own event loop. It waits until a box is up and a timer
// standing for the window's clock has fired twice more since, then hands the box to act. A
// watchdog closes a box that nobody handled, so that a broken test fails instead of hanging.
class ModalBoxDriver {
public:
    // The timers start here but fire only while an event loop runs, so the driver must exist
    // before the blocking call that opens the box. They fire every 5 ms for the clock and every 10
    // ms for the poll.
    explicit ModalBoxDriver(std::function<void(QWidget&)> act) : m_act(std::move(act)) {
        QObject::connect(&m_clock, &QTimer::timeout, [this] { ++m_ticks; });
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_clock.start(5);
        m_poll.start(10);
    }

    // How often the clock fired between the box appearing and act; zero if act never ran.
    int ticksWhileOpen() const { return m_acted ? m_ticksWhenActed - m_ticksWhenOpen : 0; }

private:
    void poll() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        // Remembers the tick count at the first poll that sees a box. If that count is 7, act runs
        // at the first poll with 9 or more ticks, so ticksWhileOpen is at least 2.
        if (m_ticksWhenOpen < 0)
            m_ticksWhenOpen = m_ticks;
        // Counts only polls with a box up, including those after act. At 10 ms a poll, 3000 polls
        // is about 30 seconds. Stopping the poll timer makes the watchdog close a box once only.
        if (++m_polls > WatchdogPolls) {
            m_poll.stop();
            ADD_FAILURE() << "the box is still open; closing it";
            box->close();
        } else if (!m_acted && m_ticks >= m_ticksWhenOpen + 2) {
            m_acted = true;
            m_ticksWhenActed = m_ticks;
            m_act(*box);
        }
    }

    static constexpr int WatchdogPolls = 3000;
    std::function<void(QWidget&)> m_act;
    QTimer m_clock;
    QTimer m_poll;
    int m_ticks = 0;
    int m_polls = 0;
    int m_ticksWhenOpen = -1;
    int m_ticksWhenActed = 0;
    bool m_acted = false;
};

class QtDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        // qApp is null when main found no DISPLAY and made no application.
        if (!qApp)
            GTEST_SKIP() << "no private display (run under scripts/with-test-session.sh)";
        // The shown window is the parent the boxes are expected to take, and its title is the one
        // they should show.
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle("Vantor");
        m_window->resize(200, 200);
        m_window->show();
    }

    QWidget& window() { return *m_window; }

private:
    std::unique_ptr<QWidget> m_window;
};

TEST_F(QtDialogsTest, AskTextShowsTheBoxAndGivesTheFieldOrNothing) {
    struct Case {
        const char* name;
        std::function<void(QInputDialog&, QLineEdit&)> answer;
        std::string expected;
    };
    // A missing button fails the case but leaves the box open for the watchdog to close.
    const auto click = [](QInputDialog& box, const char* text) {
        if (QAbstractButton* button = buttonWithText(box.findChildren<QAbstractButton*>(), text))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            ADD_FAILURE() << "no button " << text;
    };
    const Case cases[] = {
        {"typed and OK",
         [&](QInputDialog& box, QLineEdit& field) {
             // Selecting first makes the typed time replace the offered text rather than add to
             // it.
             field.selectAll();
             QTest::keyClicks(&field, "12:34:56");
             click(box, "OK");
         },
         "12:34:56"},
        {"offered text and OK", [&](QInputDialog& box, QLineEdit&) { click(box, "OK"); },
         "10:20:30"},
        {"typed and Annulla",
         [&](QInputDialog& box, QLineEdit& field) {
             QTest::keyClicks(&field, "9");
             click(box, "Annulla");
         },
         ""},
        {"Escape", [](QInputDialog&, QLineEdit& field) { QTest::keyClick(&field, Qt::Key_Escape); },
         ""},
    };
    // The angle brackets would be taken as markup by a label reading rich text, so the plain-text
    // checks have something to catch.
    const QString prompt = "Nuova ora <hh:mm:ss>:";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDialogs dialogs(&window());
        ModalBoxDriver driver([&](QWidget& widget) {
            auto* box = qobject_cast<QInputDialog*>(&widget);
            auto* field = widget.findChild<QLineEdit*>();
            auto* label = widget.findChild<QLabel*>();
            // Closing the box at once lets askText return, rather than waiting out the watchdog.
            if (!box || !field || !label) {
                ADD_FAILURE() << "not an input box with a label and a field";
                widget.close();
                return;
            }
            EXPECT_EQ(box->windowTitle(), "Vantor");
            EXPECT_EQ(label->text(), prompt);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(field->text(), "10:20:30");
            EXPECT_EQ(sortedTexts(box->findChildren<QAbstractButton*>()),
                      (std::vector<std::string>{"Annulla", "OK"}));
            EXPECT_EQ(box->parentWidget(), &window());
            EXPECT_TRUE(box->isModal());
            c.answer(*box, *field);
        });

        // Blocks in the box's own loop, where the driver acts. OK gives the field's text; Annulla
        // and Escape give an empty string.
        EXPECT_EQ(dialogs.askText(prompt.toStdString(), "Vantor", "10:20:30"), c.expected);
        EXPECT_GE(driver.ticksWhileOpen(), 2) << "the clock stopped while the box was open";
    }
}

// The one style the program uses: a warning icon and one OK button, whose answer comes back
// however the box is closed.
TEST_F(QtDialogsTest, ShowMessageShowsAWarningWithOneOkButton) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> close;
    };
    const Case cases[] = {
        {"OK clicked",
         [](QMessageBox& box) {
             if (QAbstractButton* ok = buttonWithText(box.buttons(), "OK"))
                 QTest::mouseClick(ok, Qt::LeftButton);
             else
                 box.close();
         }},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    // The quotes, the accented letter and the "<b>" check that the text comes through UTF-8
    // unchanged and is shown literally rather than as markup.
    const std::string text = "L'ora \"25:00:00\" non è valida <b>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDialogs dialogs(&window());
        ModalBoxDriver driver([&](QWidget& widget) {
            auto* box = qobject_cast<QMessageBox*>(&widget);
            if (!box) {
                ADD_FAILURE() << "not a message box";
                widget.close();
                return;
            }
            EXPECT_EQ(box->windowTitle(), "Vantor");
            EXPECT_EQ(box->text().toStdString(), text);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(sortedTexts(box->buttons()), std::vector<std::string>{"OK"});
            // Guards against a box with no default button, which would otherwise be dereferenced
            // as null.
            EXPECT_EQ(box->defaultButton() ? box->defaultButton()->text() : QString(), "OK");
            EXPECT_EQ(box->parentWidget(), &window());
            EXPECT_TRUE(box->isModal());
            c.close(*box);
        });

        dialogs.showWarning(text, "Vantor");
        EXPECT_GE(driver.ticksWhileOpen(), 2) << "the clock stopped while the box was open";
    }
}

TEST_F(QtDialogsTest, BoxesStandAloneWithoutAParent) {
    // A null parent must give a box with no parent widget, shown on its own.
    QtDialogs dialogs(nullptr);
    ModalBoxDriver driver([](QWidget& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    dialogs.showWarning("Nessuna finestra", "Vantor");
}

} // namespace
} // namespace nuvra

// The boxes need a display; the private test session provides an Xvfb one. Without it the
// tests skip rather than look for the user's own display.
int main(int argc, char** argv) {
    // Google Test takes its own flags out of argc and argv first, so the application is given only
    // the rest.
    testing::InitGoogleTest(&argc, argv);
    // The application must outlive RUN_ALL_TESTS; qApp points to it only while it exists.
    std::unique_ptr<QApplication> app;
    if (std::getenv("DISPLAY"))
        app = std::make_unique<QApplication>(argc, argv);
    else
        std::fprintf(stderr, "no DISPLAY: skipping the box tests\n");
    return RUN_ALL_TESTS();
}
