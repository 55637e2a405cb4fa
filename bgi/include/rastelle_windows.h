/*
 * rastelle_windows.h - the Windows calls that programs written for graphics.h on Windows use
 * beside it: the state of the keys and mouse buttons, Sleep and GetTickCount, the screen's
 * metrics, message boxes, Beep and PlaySound, with the types and numbers they need.
 *
 * graphics.h includes it, unless RASTELLE_NO_WINDOWS_CALLS is defined before graphics.h; so does
 * the windows.h installed beside graphics.h, which holds this subset alone: a program that needs
 * any other Windows name gets the compiler's "undeclared" for it. DWORD is 32 bits wide, as on
 * Windows (unsigned int here). A type name that the program has already defined as a macro is
 * left to the program.
 *
 * Valid C and C++, in any order with the C and C++ standard headers and unistd.h.
 */
#ifndef RASTELLE_WINDOWS_H
#define RASTELLE_WINDOWS_H

#if defined(__GNUC__)
#define RASTELLE_WINDOWS_API __attribute__((visibility("default")))
#else
#define RASTELLE_WINDOWS_API
#endif

/* ---- Types and numbers -------------------------------------------------------------------- */

#ifndef BOOL
typedef int BOOL;
#endif
#ifndef BYTE
typedef unsigned char BYTE;
#endif
#ifndef WORD
typedef unsigned short WORD;
#endif
#ifndef DWORD
typedef unsigned int DWORD;
#endif
#ifndef UINT
typedef unsigned int UINT;
#endif
#ifndef SHORT
typedef short SHORT;
#endif
#ifndef LPCSTR
typedef const char* LPCSTR;
#endif
/* A graphics window (graphics.h); NULL where these calls take one. */
#ifndef RASTELLE_HWND_DEFINED
#define RASTELLE_HWND_DEFINED
typedef struct RastelleWindow* HWND;
#endif
/* A module of resources: there are none, so NULL is the one value. */
typedef struct RastelleModule* HMODULE;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Virtual-key codes (GetAsyncKeyState, GetKeyState). Letters and digits are their upper-case
   characters, 'A' to 'Z' and '0' to '9'. */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

/* Message boxes: one set of buttons, plus an icon, plus the default button. */
#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_ABORTRETRYIGNORE 0x2
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_RETRYCANCEL 0x5
#define MB_ICONHAND 0x10
#define MB_ICONSTOP 0x10
#define MB_ICONERROR 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONEXCLAMATION 0x30
#define MB_ICONWARNING 0x30
#define MB_ICONASTERISK 0x40
#define MB_ICONINFORMATION 0x40
#define MB_DEFBUTTON1 0x0
#define MB_DEFBUTTON2 0x100
#define MB_DEFBUTTON3 0x200
#define MB_APPLMODAL 0x0
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_SETFOREGROUND 0x10000
#define MB_TOPMOST 0x40000
/* The button a message box was closed with. */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* PlaySound. */
#define SND_SYNC 0x0
#define SND_ASYNC 0x1
#define SND_NODEFAULT 0x2
#define SND_LOOP 0x8
#define SND_NOSTOP 0x10
#define SND_PURGE 0x40
#define SND_FILENAME 0x20000

/* GetSystemMetrics. */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
#define SM_CMOUSEBUTTONS 43

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Keys, time and the screen ------------------------------------------------------------ */

/* The state of a key or mouse button (a VK_ code, or 'A'-'Z', '0'-'9') in the current window:
   the top bit (0x8000, so the result is negative) while it is held down, the low bit when it
   went down since the previous GetAsyncKeyState of the same key. Keys count while the window
   has the keyboard: when it loses it, every key counts as let go. 0 for codes outside 0-255 and
   when there is no current window (no exit, unlike the graphics calls).
   Example: if (GetAsyncKeyState(VK_LEFT) & 0x8000) x -= 4; */
RASTELLE_WINDOWS_API SHORT GetAsyncKeyState(int key);
/* The state of a key in the current window: the top bit while it is held down, the low bit its
   toggle, which each press turns over (the lock keys: on while lit). As GetAsyncKeyState, 0 for
   codes outside 0-255 and without a current window.
   Example: if (GetKeyState(VK_CAPITAL) & 1) outtext("CAPS"); */
RASTELLE_WINDOWS_API SHORT GetKeyState(int key);
/* Pauses the caller for ms milliseconds, as delay does: windows keep repainting, and the close
   button's end of the program ends it here. Sleep(0) returns at once.
   Example: Sleep(50); */
RASTELLE_WINDOWS_API void Sleep(DWORD ms);
/* Milliseconds since the system started, suspended time included; wraps to 0 after 2^32 ms
   (49.7 days).
   Example: DWORD start = GetTickCount(); */
RASTELLE_WINDOWS_API DWORD GetTickCount(void);
/* The size in pixels that SM_ index asks for: SM_CXSCREEN, SM_CYSCREEN the screen (as
   getmaxwidth sees it), SM_CYCAPTION a caption bar, SM_CXDLGFRAME / SM_CYDLGFRAME (also
   SM_CXFRAME ...) a window's frame, SM_CXBORDER / SM_CYBORDER 1, SM_CXFULLSCREEN /
   SM_CYFULLSCREEN the screen less a caption bar's height; SM_MOUSEPRESENT 1, SM_CMOUSEBUTTONS
   3. Works without a window; 0 for any other index.
   Example: initwindow(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2); */
RASTELLE_WINDOWS_API int GetSystemMetrics(int index);

/* ---- Message boxes and sound -------------------------------------------------------------- */

/* Shows text in a modal box titled caption ("Error" when null) and returns the button chosen:
   IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY or IDIGNORE. type is one of MB_OK, MB_OKCANCEL,
   MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE, plus MB_DEFBUTTON2 or
   MB_DEFBUTTON3 for the default button (the others, icons and modality, are accepted). Escape
   and the close button choose Cancel where there is one (OK in MB_OK). The box is also written
   to stderr; without a display, there alone, and the default button is the answer. owner is
   ignored; 0 for an unknown set of buttons.
   Example: if (MessageBox(NULL, "Play again?", "Game over", MB_YESNO) == IDNO) exit(0); */
RASTELLE_WINDOWS_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
RASTELLE_WINDOWS_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
/* Plays a square tone of that frequency (37 to 32767 Hz) for duration milliseconds and returns
   when it has ended; FALSE, with nothing played, for a frequency outside that range. Without a
   sound server it is silent (one line on stderr, once) but takes as long.
   Example: Beep(880, 100); */
RASTELLE_WINDOWS_API BOOL Beep(DWORD frequency, DWORD duration);
/* Plays a WAV file (PCM of 8 to 32 bits, float, A-law or mu-law; mono or stereo; any rate; at
   most 256 MiB): flags SND_SYNC (the default) returns once the sound has gone to the sound
   server (up to 50 ms before the last of it is heard; at most a second after its length when
   the server stalls), SND_ASYNC at once, SND_LOOP plays it again and again (and at once,
   whatever the other flags say); SND_NOSTOP plays nothing and returns FALSE while a sound plays.
   A sound started replaces the one playing. A null name, or SND_PURGE, stops the sound. The name
   is a file name, with or without SND_FILENAME (SND_NODEFAULT is accepted: no default sound is
   ever played). FALSE, with a line on stderr, when the file cannot be read or is no WAV file of
   those kinds; module is ignored. Without a sound server it is silent (one line on stderr,
   once); SND_SYNC then takes as long as the sound.
   Example: PlaySound("hit.wav", NULL, SND_FILENAME | SND_ASYNC); */
RASTELLE_WINDOWS_API BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
RASTELLE_WINDOWS_API BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

#ifdef __cplusplus
}
#endif

#endif /* RASTELLE_WINDOWS_H */
