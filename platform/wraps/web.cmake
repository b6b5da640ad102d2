# The calls the web edition takes over at link time (wraps.h says each one's why).
set(edition_wraps
  time                            # a script's or a recording's fixed time
  rand srand                      # the one generator of every edition
  SDL_Flip SDL_SetVideoMode       # a frame in one putImageData, not again unchanged; a new mode starts black
  SDL_UpperBlit SDL_FillRect      # in memory; blends and clipping as SDL 1.2 does them
  SDL_SetColorKey SDL_SetAlpha SDL_FreeSurface  # what the browser's SDL leaves undone
  IMG_Load                        # pictures decoded once, into memory
  SDL_CreateRGBSurface SDL_LockSurface SDL_UnlockSurface  # surfaces in memory, no canvas copies
  Mix_OpenAudio                   # the trace names the sound device as opened
  SDL_Delay)                      # the pause's waits: a game shown again after being hidden is paused
