# The calls the Linux edition takes over at link time (wraps.h says each one's why).
set(edition_wraps
  time                            # a script's or a recording's fixed time
  rand srand                      # the one generator of every edition
  SDL_GetVideoSurface             # none while no mode is set, whatever the SDL
  SDL_Flip SDL_SetVideoMode       # no present of an unchanged frame; a new mode starts black
  SDL_UpperBlit SDL_FillRect      # the screens' blits and fills in their own layout
  IMG_Load Mix_LoadMUS Mix_LoadWAV_RW SDL_RWFromFile  # a file that can't be loaded is said
  SDL_Delay                       # the pause's delays, none in an unpaced run: --verify's
  Mix_OpenAudio)                  # the trace names the sound device as opened; no device is said
