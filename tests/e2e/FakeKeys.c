// Presses a key combination on a KDE Wayland desktop as a keyboard would, through the compositor's
// fake-input protocol: the modifiers go down in order, then the key, then all come up in reverse. The
// compositor handles the keys as it handles a real keyboard's, global shortcuts included. Or clicks the left
// mouse button at a place of the desktop, the pointer moved there first, as a mouse would.
// Usage: FakeKeys <combination>, e.g. FakeKeys Ctrl+D; FakeKeys --click <x> <y>. Exits 2 on a combination or
// place it cannot read, 3 when the compositor offers no fake input to this client.
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <wayland-client.h>

struct Globals
{
    struct org_kde_kwin_fake_input* fakeInput;
};

static void onGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    struct Globals* globals = data;
    // Key presses came with the fourth version.
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void onGlobalRemove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

struct Named
{
    const char* name;
    int code;
};

static const struct Named modifiers[] = {
    {"Ctrl", KEY_LEFTCTRL},   {"Control", KEY_LEFTCTRL}, {"Alt", KEY_LEFTALT},
    {"Shift", KEY_LEFTSHIFT}, {"Meta", KEY_LEFTMETA},    {"Super", KEY_LEFTMETA},
};

// The evdev codes of the letter and digit keys, in the order of the US layout's rows.
static const char letters[] = "qwertyuiopasdfghjklzxcvbnm";
static const int letterCodes[] = {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O,
                                  KEY_P, KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K,
                                  KEY_L, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M};
static const int digitCodes[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};

static int keyCode(const char* part, size_t length)
{
    for (size_t i = 0; i < sizeof modifiers / sizeof modifiers[0]; ++i) {
        if (strlen(modifiers[i].name) == length && strncasecmp(modifiers[i].name, part, length) == 0)
            return modifiers[i].code;
    }
    if (length != 1)
        return -1;
    const char c = part[0];
    if (c >= '0' && c <= '9')
        return digitCodes[c - '0'];
    const char* letter = strchr(letters, c | 0x20);
    return letter && *letter ? letterCodes[letter - letters] : -1;
}

// Reads a place's coordinate; false when the text is not a whole number from 0 to 65535.
static int readCoordinate(const char* text, int* value)
{
    char* end = NULL;
    const long read = strtol(text, &end, 10);
    if (!*text || *end || read < 0 || read > 65535)
        return 0;
    *value = (int)read;
    return 1;
}

int main(int argc, char** argv)
{
    const int click = argc == 4 && strcmp(argv[1], "--click") == 0;
    int x = 0;
    int y = 0;
    if ((argc != 2 && !click) || (click && (!readCoordinate(argv[2], &x) || !readCoordinate(argv[3], &y)))) {
        fprintf(stderr, "usage: %s <combination, e.g. Ctrl+D> | --click <x> <y>\n", argv[0]);
        return 2;
    }
    int codes[8];
    int count = 0;
    for (const char* part = click ? "" : argv[1]; *part;) {
        const char* end = strchr(part, '+');
        const size_t length = end ? (size_t)(end - part) : strlen(part);
        const int code = keyCode(part, length);
        if (code < 0 || count == 8) {
            fprintf(stderr, "%s: cannot press \"%.*s\"\n", argv[0], (int)length, part);
            return 2;
        }
        codes[count++] = code;
        part += length + (end ? 1 : 0);
    }
    if (count == 0 && !click) {
        fprintf(stderr, "%s: no keys to press\n", argv[0]);
        return 2;
    }

    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "%s: no Wayland display\n", argv[0]);
        return 3;
    }
    struct Globals globals = {NULL};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.fakeInput) {
        fprintf(stderr, "%s: the compositor offers no fake input here\n", argv[0]);
        wl_display_disconnect(display);
        return 3;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Brambin tests", "Presses the capture shortcut");
    if (click) {
        org_kde_kwin_fake_input_pointer_motion_absolute(globals.fakeInput, wl_fixed_from_int(x), wl_fixed_from_int(y));
        org_kde_kwin_fake_input_button(globals.fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        org_kde_kwin_fake_input_button(globals.fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    }
    for (int i = 0; i < count; ++i)
        org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, (uint32_t)codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
    for (int i = count - 1; i >= 0; --i)
        org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, (uint32_t)codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    // The compositor has handled every request once it answers the round trip.
    const int status = wl_display_roundtrip(display) < 0 ? 3 : 0;
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
