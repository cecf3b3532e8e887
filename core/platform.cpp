/*
 * Shows a fatal error on the desktop by running a separate dialog program, and picks SDL's video
 * driver through the environment. The error box first checks that a display exists, then tries
 * three dialog programs in turn, waiting for each one it manages to start.
 */
#include "core/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; passing it on gives the dialog program the display
// variables it needs.
extern char** environ;

static bool PLATFORM_IsHeadless()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0)) return true;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset; one non-empty display variable is enough for a desktop.
    return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

static bool PLATFORM_RunAndWait(char* const argv[])
{
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's own chatter must not mix with the game's standard streams.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // A signal can interrupt the wait while the box is still open, so it is taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // 127 is the shell convention for "could not run"; any other exit means a box was shown.
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

BOOL PLATFORM_ShowErrorBox(LPCSTR lpszCaption, LPCSTR lpszText)
{
    if (PLATFORM_IsHeadless()) return FALSE;
    // The text goes as one argument, never through a shell.
    char* text = const_cast<char*>(lpszText);
    char* caption = const_cast<char*>(lpszCaption);
    char zenityTitle[300];
    // A caption longer than 291 characters is cut to fit after "--title=".
    snprintf(zenityTitle, sizeof(zenityTitle), "--title=%s", lpszCaption);
    char* zenity[] = {
        (char*)"zenity", (char*)"--error", (char*)"--no-markup", zenityTitle, (char*)"--text", text, nullptr};
    char* kdialog[] = {(char*)"kdialog", (char*)"--title", caption, (char*)"--error", text, nullptr};
    char* xmessage[] = {(char*)"xmessage", (char*)"-center", (char*)"-buttons", (char*)"OK", text, nullptr};
    // Stops at the first program that showed the box, so the user sees the error once.
    return PLATFORM_RunAndWait(zenity) || PLATFORM_RunAndWait(kdialog) || PLATFORM_RunAndWait(xmessage);
}

void PLATFORM_SelectVideoDriver(int iAttempt)
{
#ifdef _WIN32
    // SDL reads this variable when its video starts, so the call has to come before SDL_Init.
    putenv(const_cast<char*>(iAttempt == 0 ? "SDL_VIDEODRIVER=directx" : "SDL_VIDEODRIVER=windib"));
#else
    (void)iAttempt;
#endif
}
