// SPDX-License-Identifier: MIT
// sayac_probe: reads the running program's window and the executable's resources through
// Windows' own API, and prints what it finds as "key=value" lines (UTF-8) for the e2e script.
//
//   sayac_probe window                  the main window: client size, frame, the monitor's work
//                                       area, and its labels
//   sayac_probe extent FAMILY CHARSET POINTS WEIGHT TEXT
//                                       the face the system gives for that font and the text's
//                                       size in it at the screen's DPI
//   sayac_probe watch X Y MILLISECONDS  the text shown at client point (X, Y), with the time
//                                       of every change, sampled every 5 ms
//   sayac_probe errorbox MILLISECONDS   waits for the error box and prints its texts
//   sayac_probe hold SECONDS [--register-f2]
//                                       another program's window that has the keyboard: shown
//                                       and made foreground, holding Ctrl+Shift+F2 first when
//                                       asked; prints the keys and hotkeys it gets as they come,
//                                       and ends when closed or after SECONDS
//   sayac_probe foreground              the caption of the foreground window
//   sayac_probe menu                    the screen rectangle of the shown popup menu, or none
//   sayac_probe version EXE             the version record
//   sayac_probe icons EXE               the icon resources and the manifest
//   sayac_probe resolution WIDTH HEIGHT changes the primary display's mode as a game does, which
//                                       tells every window (WM_DISPLAYCHANGE); prints the result

#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const wchar_t* mainCaption = L"SaYaCoMaNYa - MoRPiXeLaT";
constexpr const wchar_t* errorCaption = L"SaYaCoMaNYa";
constexpr const wchar_t* holdCaption = L"sayac probe: holds the keyboard";

std::string utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// Line breaks in a text would break the key=value format.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::wstring windowText(HWND window)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int copied = GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<std::size_t>(copied));
}

std::wstring className(HWND window)
{
    wchar_t name[256]{};
    GetClassNameW(window, name, 256);
    return name;
}

LPCWSTR resourceId(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }

HWND findMainWindow() { return FindWindowW(nullptr, mainCaption); }

int window()
{
    HWND main = findMainWindow();
    if (!main) {
        std::printf("error=no window\n");
        return 1;
    }
    RECT client;
    GetClientRect(main, &client);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    RECT frame;
    GetWindowRect(main, &frame);
    std::printf("frame=%ld,%ld,%ld,%ld\n", frame.left, frame.top, frame.right, frame.bottom);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor))
        std::printf("work=%ld,%ld,%ld,%ld\n", monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right,
                    monitor.rcWork.bottom);
    std::printf("topmost=%d\n", (GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
    std::printf("menu=%d\n", GetMenu(main) ? 1 : 0);
    const LONG exStyle = GetWindowLongW(main, GWL_EXSTYLE);
    std::printf("noactivate=%d\n", (exStyle & WS_EX_NOACTIVATE) ? 1 : 0);
    std::printf("appwindow=%d\n", (exStyle & WS_EX_APPWINDOW) ? 1 : 0);
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        std::printf("label=%d,%ld,%ld,%ld,%ld,%s\n", IsWindowVisible(child) ? 1 : 0, rect.left, rect.top, rect.right,
                    rect.bottom, oneLine(utf8(windowText(child))).c_str());
    }
    return 0;
}

// How wide a text is in a font of this process's making, at the screen's DPI: a font of the
// program cannot be read from here, its GDI handles being its own.
int extent(const std::wstring& family, int charset, double points, int weight, const std::wstring& text)
{
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(static_cast<int>(points * 100 + 0.5), GetDeviceCaps(screen, LOGPIXELSY), 7200);
    HFONT font =
        CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str());
    HGDIOBJ previous = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE]{};
    GetTextFaceW(screen, LF_FACESIZE, face);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    std::printf("face=%s\nextent=%ldx%ld\n", utf8(face).c_str(), size.cx, size.cy);
    return 0;
}

// The shown text at a client point: what a person reads there. The topmost shown child
// that holds the point, as the mouse would find it.
std::string textAt(HWND main, POINT point)
{
    for (HWND child = GetWindow(main, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        if (IsWindowVisible(child) && PtInRect(&rect, point))
            return oneLine(utf8(windowText(child)));
    }
    return "-";
}

int watch(int x, int y, int milliseconds)
{
    HWND main = findMainWindow();
    if (!main) {
        std::printf("error=no window\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::string last;
    bool first = true;
    while (Clock::now() - start < std::chrono::milliseconds(milliseconds)) {
        const std::string text = textAt(main, POINT{x, y});
        if (first || text != last) {
            const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            std::printf("%lld %s\n", static_cast<long long>(at), text.c_str());
            std::fflush(stdout);
            last = text;
            first = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

int errorBox(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    HWND box = nullptr;
    // A dialog is shown only once it has set up its texts; found earlier, they may still be empty.
    while (!(box = FindWindowW(L"#32770", errorCaption)) || !IsWindowVisible(box)) {
        if (Clock::now() - start > std::chrono::milliseconds(milliseconds)) {
            std::printf("error=no error box\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("caption=%s\n", utf8(windowText(box)).c_str());
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        std::printf("%s=%s\n", utf8(className(child)).c_str(), oneLine(utf8(windowText(child))).c_str());
    return 0;
}

void printLine(const char* key, const std::string& value)
{
    std::printf("%s=%s\n", key, value.c_str());
    std::fflush(stdout);
}

// The window of another program that the player types into: what the game is beside ours.
class HoldWindow {
public:
    static constexpr int heldHotkeyId = 1;

    explicit HoldWindow(bool registerF2)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &HoldWindow::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(32512)));
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = L"SayacProbeHold";
        RegisterClassW(&windowClass);
        // Held before the window shows, so it is ours before the program under test starts.
        if (registerF2)
            printLine("registered_f2",
                      RegisterHotKey(nullptr, heldHotkeyId, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, VK_F2) ? "1" : "0");
        CreateWindowExW(0, windowClass.lpszClassName, holdCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 200,
                        nullptr, nullptr, windowClass.hInstance, this);
    }
    ~HoldWindow()
    {
        if (window_)
            DestroyWindow(window_);
        UnregisterHotKey(nullptr, heldHotkeyId);
    }
    HoldWindow(const HoldWindow&) = delete;
    HoldWindow& operator=(const HoldWindow&) = delete;

    HWND hwnd() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<HoldWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<HoldWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_KEYDOWN) {
            self->onKey(wParam);
            return 0;
        }
        if (self && message == WM_NCDESTROY) {
            self->window_ = nullptr;
            PostQuitMessage(0);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void onKey(WPARAM key) { printLine("key", std::to_string(key)); }

    HWND window_ = nullptr;
};

int hold(int seconds, bool registerF2)
{
    HoldWindow holder(registerF2);
    if (!holder.hwnd()) {
        std::printf("error=no window\n");
        return 1;
    }
    SetForegroundWindow(holder.hwnd());
    SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
    printLine("ready", "1");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The thread's own hotkey comes with no window; the timer's is the end.
        if (message.message == WM_HOTKEY && !message.hwnd)
            printLine("hotkey", std::to_string(message.wParam));
        else if (message.message == WM_TIMER && !message.hwnd)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

int menu()
{
    HWND shown = FindWindowW(L"#32768", nullptr);
    if (!shown || !IsWindowVisible(shown)) {
        std::printf("menu=none\n");
        return 0;
    }
    RECT rect;
    GetWindowRect(shown, &rect);
    std::printf("menu=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
    return 0;
}

int foreground()
{
    HWND window = GetForegroundWindow();
    std::printf("foreground=%s\n", window ? utf8(windowText(window)).c_str() : "-");
    return 0;
}

std::string dotted(DWORD high, DWORD low)
{
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." + std::to_string(low >> 16) + "." +
           std::to_string(low & 0xFFFF);
}

int version(const wchar_t* path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        std::printf("error=no version record\n");
        return 1;
    }
    std::vector<unsigned char> record(size);
    if (!GetFileVersionInfoW(path, 0, size, record.data()))
        return 1;
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(record.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        std::printf("signature=%08lX\n", fixed->dwSignature);
        std::printf("file_version=%s\n", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
        std::printf("product_version=%s\n", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
        std::printf("file_flags=%08lX\n", fixed->dwFileFlags & fixed->dwFileFlagsMask);
        std::printf("file_os=%08lX\n", fixed->dwFileOS);
        std::printf("file_type=%lu\n", fixed->dwFileType);
        std::printf("file_subtype=%lu\n", fixed->dwFileSubtype);
        std::printf("file_date=%lu.%lu\n", fixed->dwFileDateMS, fixed->dwFileDateLS);
    }
    if (VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
        const auto* pairs = static_cast<const WORD*>(value);
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2)
            std::printf("translation=%04X,%04X\n", pairs[i], pairs[i + 1]);
    }
    for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"ProductName", L"FileVersion", L"ProductVersion",
                                L"InternalName", L"OriginalFilename"}) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueW(record.data(), query.c_str(), &value, &length) && length > 0)
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(static_cast<const wchar_t*>(value)).c_str());
    }
    return 0;
}

BOOL CALLBACK countName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int countResources(HMODULE module, LPCWSTR type)
{
    int count = 0;
    EnumResourceNamesW(module, type, countName, reinterpret_cast<LONG_PTR>(&count));
    return count;
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

int icons(const wchar_t* path)
{
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::printf("error=cannot open\n");
        return 1;
    }
    std::printf("group_icons=%d\n", countResources(module, RT_GROUP_ICON));
    std::printf("icons=%d\n", countResources(module, RT_ICON));
    std::printf("manifests=%d\n", countResources(module, RT_MANIFEST));
    if (HRSRC found = FindResourceW(module, resourceId(1), RT_GROUP_ICON)) {
        const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
        WORD header[3];
        std::memcpy(header, data, sizeof header);
        std::printf("group1_type=%u\n", header[1]);
        std::printf("group1_count=%u\n", header[2]);
        for (WORD i = 0; i < header[2]; ++i) {
            GroupIconEntry entry;
            std::memcpy(&entry, data + sizeof header + i * sizeof entry, sizeof entry);
            const int width = entry.width ? entry.width : 256;
            const int height = entry.height ? entry.height : 256;
            std::printf("group1_entry=%dx%d,%ubpp\n", width, height, entry.bitCount);
            // The image itself: a BITMAPINFOHEADER with its double height (image and mask).
            if (HRSRC image = FindResourceW(module, resourceId(entry.id), RT_ICON)) {
                BITMAPINFOHEADER info;
                std::memcpy(&info, LockResource(LoadResource(module, image)), sizeof info);
                std::printf("image=%ldx%ld,%ubpp,%lu bytes\n", info.biWidth, info.biHeight / 2, info.biBitCount,
                            SizeofResource(module, image));
            }
        }
    }
    if (HRSRC manifest = FindResourceW(module, resourceId(1), RT_MANIFEST)) {
        const auto* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
        const std::string xml(text, SizeofResource(module, manifest));
        for (const char* needle : {"asInvoker", "PerMonitorV2", "<dpiAware", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a",
                                   "e2011457-1546-43c5-a5fe-008deee3d3f0"})
            std::printf("manifest_has=%s,%d\n", needle, xml.find(needle) != std::string::npos ? 1 : 0);
    }
    FreeLibrary(module);
    return 0;
}

int resolution(int width, int height)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    std::printf("result=%ld\n", result);
    return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

int usage()
{
    std::printf("usage: sayac_probe window | extent FAMILY CHARSET POINTS WEIGHT TEXT | watch X Y MS | errorbox MS | "
                "hold SECONDS [--register-f2] | foreground | menu |"
                " version EXE | icons EXE | resolution WIDTH HEIGHT\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Raw bytes: the texts are UTF-8 and the script wants "\n" line ends.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2)
        return usage();
    const std::wstring command = argv[1];
    if (command == L"window")
        return window();
    if (command == L"extent" && argc == 7)
        return extent(argv[2], _wtoi(argv[3]), _wtof(argv[4]), _wtoi(argv[5]), argv[6]);
    if (command == L"watch" && argc == 5)
        return watch(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]));
    if (command == L"errorbox" && argc == 3)
        return errorBox(_wtoi(argv[2]));
    if (command == L"hold" && (argc == 3 || (argc == 4 && std::wstring(argv[3]) == L"--register-f2")))
        return hold(_wtoi(argv[2]), argc == 4);
    if (command == L"foreground" && argc == 2)
        return foreground();
    if (command == L"menu" && argc == 2)
        return menu();
    if (command == L"version" && argc == 3)
        return version(argv[2]);
    if (command == L"icons" && argc == 3)
        return icons(argv[2]);
    if (command == L"resolution" && argc == 4)
        return resolution(_wtoi(argv[2]), _wtoi(argv[3]));
    return usage();
}
