// Blits and fills of the screens. The build links SDL_UpperBlit and
// SDL_FillRect here (--wrap): SDL converts and blends pixel by pixel through
// generic loops, so the few ways the screens draw are done here with exactly
// SDL's pixels, clipping and written-back rectangle: a picture in the
// screen's own layout, opaque or colour-keyed, copied; one hidden by a surface
// alpha of 0 left out; the 24-bit life bar blended by its surface alpha; a
// whole surface filled. Every other blit and fill is SDL's own.
#pragma once
