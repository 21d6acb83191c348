/*
 * Uses the desktop's clipboard through SDL while its video subsystem is up; otherwise reads and
 * writes a string of the process, which is kept current in both cases.
 */
#include "platform/device/Clipboard.h"

#include <SDL.h>

namespace Vesk {
namespace {

std::string ownText;

bool HasDesktop() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

std::string Clipboard::text() {
    if (!HasDesktop())
        return ownText;
    char* const text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void Clipboard::setText(std::string text) {
    if (HasDesktop())
        SDL_SetClipboardText(text.c_str());
    ownText = std::move(text);
}

} // namespace Vesk
