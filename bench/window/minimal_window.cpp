// The measurement peer of the window's start: the least an SDL program does
// to show a window once: no renderer, the window's own surface, drawn by the
// CPU (as a program without a GPU would).
#include <SDL.h>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                        720, SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 120));
  SDL_UpdateWindowSurface(window);
  SDL_Delay(200);  // stays up a moment, as a program that goes on would
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
