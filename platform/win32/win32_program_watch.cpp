/*
 * Lists the processes that run as this program's user and reports when a chosen one ends.
 * userPrograms walks a Toolhelp snapshot, keeps each process that opens with limited rights, has
 * not ended and whose token user's SID equals the one read at construction, and adds a window
 * title gathered by EnumWindows. watch opens the process and registers a thread-pool wait whose
 * callback posts ProgramEnded, with the watch's number, to the message-only window; handleMessage
 * then runs the handler through the dispatch on the window's thread. Each watch and stop raises
 * m_watchNumber, so a post or a queued run left from an earlier watch finds another number and
 * does nothing.
 */
#include "win32_program_watch.h"

#include "core/outside_text.h"
#include "wide_text.h"
#include "win32_error.h"

#include <map>
#include <string>
#include <utility>

#include <tlhelp32.h>

namespace nuvra::win32 {

namespace {

// In the WM_APP range, so no system message shares its number.
constexpr UINT ProgramEnded = WM_APP + 1;

// What a process can be asked without being another user's: whether it has ended, its token,
// its file's name; and waited for.
constexpr DWORD WatchAccess = PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;

// Closes its handle on leaving scope unless release() hands it on; copying is deleted so no handle
// is closed twice.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle() {
        if (m_handle)
            CloseHandle(m_handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, nullptr); }

private:
    HANDLE m_handle;
};

// The process's TOKEN_USER, or nothing when its token cannot be read.
std::vector<BYTE> tokenUser(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    // With no buffer this call only fails and reports the size TOKEN_USER needs, the SID included.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    // A size of zero means the first call failed before it could tell one.
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

bool hasEnded(HANDLE process) {
    // A zero timeout only polls: a process handle is signalled once the process has ended.
    return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

std::string shownName(const wchar_t* name) {
    return shownOutsideText(toUtf8(name));
}

// The file name of the program the process runs, from its full path.
std::string imageName(HANDLE process) {
    wchar_t path[MAX_PATH * 2];
    // On success QueryFullProcessImageNameW replaces `size` with the path's length, without the
    // terminator.
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    const std::wstring_view full(path, size);
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept; "C:\Apps\clock.exe" gives "clock.exe".
    return shownOutsideText(toUtf8(full.substr(full.find_last_of(L"\\/") + 1)));
}

// The name the snapshot gives `pid`, for a process that cannot be opened.
std::string snapshotName(DWORD pid) {
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        return {};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID == pid)
            return shownName(entry.szExeFile);
    return {};
}

// The title of each process's first visible, unowned top-level window that has one.
BOOL CALLBACK collectTitle(HWND window, LPARAM titles) {
    // Owned windows such as dialogs are skipped; returning TRUE lets EnumWindows go on to the next
    // window.
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    auto& byPid = *reinterpret_cast<std::map<DWORD, std::string>*>(titles);
    // The first window met for a process keeps its place.
    if (byPid.count(pid))
        return TRUE;
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    // The title can change between the two calls, so the string is cut to what GetWindowTextW
    // copied.
    title.resize(static_cast<std::size_t>(
        GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    if (!title.empty())
        byPid[pid] = shownOutsideText(toUtf8(title));
    return TRUE;
}

std::map<DWORD, std::string> windowTitles() {
    std::map<DWORD, std::string> titles;
    EnumWindows(collectTitle, reinterpret_cast<LPARAM>(&titles));
    return titles;
}

} // namespace

Win32ProgramWatch::Win32ProgramWatch(HandlerDispatch& dispatch)
    : m_dispatch(dispatch), m_user(tokenUser(GetCurrentProcess())) {
    // Without its own user no process could be judged the user's, so the watch cannot be made.
    if (m_user.empty())
        throw lastFailure("cannot read this program's user, to tell the user's programs");
    Creation c;
    c.windowClass.lpszClassName = L"NuvraProgramWatch";
    // A message-only window: it takes posted messages but is never shown.
    c.parent = HWND_MESSAGE;
    c.rect = {0, 0, 0, 0};
    create(c, "message window of the watched program's end");
}

Win32ProgramWatch::~Win32ProgramWatch() {
    closeWatch();
}

bool Win32ProgramWatch::isUsers(HANDLE process) const {
    const std::vector<BYTE> user = tokenUser(process);
    return !user.empty() && EqualSid(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid,
                                     reinterpret_cast<const TOKEN_USER*>(m_user.data())->User.Sid);
}

std::vector<RunningProgram> Win32ProgramWatch::userPrograms() {
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE)
        throw PlatformError(text::programsNotListed(systemMessage(GetLastError())));
    const auto titles = windowTitles();
    const DWORD self = GetCurrentProcessId();
    std::vector<RunningProgram> programs;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        const DWORD pid = entry.th32ProcessID;
        // Zero is not a process to watch, this program is left out, and a number above 0x7FFFFFFF
        // would not fit the int of RunningProgram.
        if (pid == 0 || pid == self || pid > 0x7FFFFFFF)
            continue;
        const OwnedHandle process(OpenProcess(WatchAccess, FALSE, pid));
        // A process that cannot be opened, has ended or is another user's is left out without a
        // word.
        if (!process.get() || hasEnded(process.get()) || !isUsers(process.get()))
            continue;
        const auto title = titles.find(pid);
        programs.push_back({static_cast<int>(pid), shownName(entry.szExeFile),
                            title == titles.end() ? std::string() : title->second});
    }
    return programs;
}

HANDLE Win32ProgramWatch::openUsersProgram(int pid) {
    // Its own number is checked first, so that it gets its own refusal rather than a generic one.
    if (pid > 0 && static_cast<DWORD>(pid) == GetCurrentProcessId())
        throw PlatformError(text::programIsThisClock(pid));
    if (pid <= 0)
        throw PlatformError(text::programNotRunning(pid));
    OwnedHandle process(OpenProcess(WatchAccess, FALSE, static_cast<DWORD>(pid)));
    if (!process.get()) {
        const DWORD error = GetLastError();
        // No such process: Windows takes the number for a bad parameter.
        if (error == ERROR_INVALID_PARAMETER)
            throw PlatformError(text::programNotRunning(pid));
        if (error == ERROR_ACCESS_DENIED)
            throw PlatformError(
                text::programOfAnotherUser(pid, snapshotName(static_cast<DWORD>(pid))));
        throw PlatformError(text::programNotWatched(pid, systemMessage(error)));
    }
    // A process some handle still holds stays until the last is closed, ended.
    if (hasEnded(process.get()))
        throw PlatformError(text::programNotRunning(pid));
    if (!isUsers(process.get()))
        throw PlatformError(text::programOfAnotherUser(pid, imageName(process.get())));
    // The caller owns the handle from here; on each throw above, OwnedHandle closed it.
    return process.release();
}

RunningProgram Win32ProgramWatch::find(int pid) {
    const OwnedHandle process(openUsersProgram(pid));
    const auto titles = windowTitles();
    const auto title = titles.find(static_cast<DWORD>(pid));
    std::string name = imageName(process.get());
    if (name.empty())
        name = snapshotName(static_cast<DWORD>(pid));
    return {pid, name, title == titles.end() ? std::string() : title->second};
}

void Win32ProgramWatch::watch(int pid, Handler onEnd) {
    // The earlier wait is closed and its number made stale first, so if the opening below throws,
    // no watch is left.
    stopWatching();
    // The handle holds the process it was opened on, whatever later takes its number.
    OwnedHandle process(openUsersProgram(pid));
    // On the heap so its address stays fixed for the pool's callback, which may run after this
    // returns.
    auto signal = std::make_unique<Signal>(Signal{handle(), m_watchNumber});
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, process.get(), signalled, signal.get(), INFINITE,
                                     WT_EXECUTEONLYONCE))
        throw PlatformError(text::programNotWatched(pid, systemMessage(GetLastError())));
    // The members are set only once nothing left can throw; before that the locals close what they
    // hold.
    m_process = process.release();
    m_wait = wait;
    m_signal = std::move(signal);
    m_onEnd = std::move(onEnd);
}

void Win32ProgramWatch::stopWatching() {
    ++m_watchNumber;
    m_onEnd = {};
    closeWatch();
}

// Runs on a pool thread and reads only the Signal; the wait is INFINITE, so it never times out.
void CALLBACK Win32ProgramWatch::signalled(void* signal, BOOLEAN) {
    const auto* s = static_cast<const Signal*>(signal);
    PostMessageW(s->window, ProgramEnded, s->watchNumber, 0);
}

LRESULT Win32ProgramWatch::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != ProgramEnded)
        return NativeWindow::handleMessage(message, wParam, lParam);
    // The end of a watch stopped since, posted before it was.
    if (wParam == m_watchNumber && m_wait)
        ended();
    return 0;
}

void Win32ProgramWatch::ended() {
    // The handler is taken out first, so it runs at most once for this watch.
    const Handler onEnd = std::exchange(m_onEnd, {});
    closeWatch();
    // A handler running now (a box open) may hold it back; a watch stopped meanwhile drops it.
    m_dispatch.run(onEnd.name, [this, watchNumber = m_watchNumber, run = onEnd.run] {
        if (watchNumber == m_watchNumber && run)
            run();
    });
}

// Can run more than once: each member is checked or reset, so the destructor after ended() finds
// nothing left to close.
void Win32ProgramWatch::closeWatch() {
    if (m_wait) {
        // Waits for a callback running now: the signal it reads is freed below.
        UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
        m_wait = nullptr;
    }
    m_signal.reset();
    if (m_process)
        CloseHandle(m_process);
    m_process = nullptr;
}

} // namespace nuvra::win32
