#include "gnome_caret_blink.h"

#include <QTimer>

namespace nuvra {

namespace {

constexpr const char* schema = "org.gnome.desktop.interface";

} // namespace

GnomeCaretBlinkReader::GnomeCaretBlinkReader(Done done, std::chrono::milliseconds delay,
                                             const QProcessEnvironment& environment)
    : m_done(std::move(done)) {
    m_gsettings.setProcessEnvironment(environment);
    m_gsettings.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        &m_gsettings, &QProcess::finished, &m_gsettings,
        [this](int exitCode, QProcess::ExitStatus status) { finished(exitCode, status); });
    // A missing tool only reports an error, which leaves the defaults as they are.
    QTimer::singleShot(delay, &m_gsettings, [this] {
        m_gsettings.start(QStringLiteral("gsettings"),
                          {QStringLiteral("list-recursively"), QString::fromLatin1(schema)},
                          QIODevice::ReadOnly);
    });
}

GnomeCaretBlinkReader::~GnomeCaretBlinkReader() {
    // A program that ends while the tool is still reading (a slow or loaded machine) stops it
    // and collects it, rather than leaving it behind and Qt's warning about that on stderr.
    if (m_gsettings.state() == QProcess::NotRunning)
        return;
    QObject::disconnect(&m_gsettings, &QProcess::finished, nullptr, nullptr);
    m_gsettings.kill();
    m_gsettings.waitForFinished(1000);
}

void GnomeCaretBlinkReader::finished(int exitCode, QProcess::ExitStatus status) {
    // A missing schema ends the tool with status 1.
    if (status != QProcess::NormalExit || exitCode != 0)
        return;
    const QByteArray listing = m_gsettings.readAllStandardOutput();
    if (const auto settings = parseGnomeCaretBlink({listing.constData(), size_t(listing.size())}))
        m_done(*settings);
}

} // namespace nuvra
