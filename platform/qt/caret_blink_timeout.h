#pragma once

// The clock waits all day with the focus in its time box, and a blinking caret would repaint
// that box, and wake the process, a few times a second for as long as it runs. So the caret of
// the focused text box stops blinking, and stays shown, once nobody has typed, clicked or moved
// the focus into a text box for a while: GNOME's cursor-blink-timeout. The next key press,
// click or focus in a text box makes it blink again.

#include "core/caret_blink_settings.h"

#include <QObject>
#include <QTimer>
#include <chrono>

namespace nuvra::qt {

// Works through the application's flash time, which every QLineEdit follows as it changes: 0
// while idle, the desktop's own value again at the next activity. A flash time the desktop
// already set to 0 (no blinking at all) is left alone. One per application, after the
// QApplication; destroying it puts the flash time back.
class CaretBlinkTimeout : public QObject {
public:
    explicit CaretBlinkTimeout(CaretBlinkSettings settings = {});
    ~CaretBlinkTimeout() override;

    CaretBlinkTimeout(const CaretBlinkTimeout&) = delete;
    CaretBlinkTimeout& operator=(const CaretBlinkTimeout&) = delete;

    // For settings that arrive once the program runs. A new timeout counts from now; a caret
    // already steady stays so until the next activity.
    void apply(CaretBlinkSettings settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activity();
    void stopBlinking();
    void setFlashTime(int ms);
    void desktopChanged(int flashTime);

    QTimer m_idle;
    bool m_blinks = true;
    bool m_expires = true;
    int m_desktopFlashTime;
    bool m_stopped = false;
    bool m_settingFlashTime = false;
};

} // namespace nuvra::qt
