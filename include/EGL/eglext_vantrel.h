// The emulator's composite-surface extension: types and prototypes. The functions are
// exported under C++-decorated names, so callers must declare them with exactly these
// types (this header does, in C++).
#ifndef EGLEXT_VANTREL_H
#define EGLEXT_VANTREL_H

#include <stdint.h>

// A rectangle in integer units, passed by pointer as the source and destination of the scale
// operations.
typedef struct EGLSurfaceScaleRect {
    int32_t x, y, width, height;
} EGLSurfaceScaleRect;

// Fields 0-3 are reserved; 4-11 are the minimum and maximum source width, source
// height, destination width and destination height.
typedef struct EGLSurfaceScaleCaps {
    int32_t field[12];
} EGLSurfaceScaleCaps;

// Six fields filled by eglGetSurfaceOverlayCapsVANTREL; their meaning is not set out here.
typedef struct EGLCompositeSurfaceCaps {
    int32_t field[6];
} EGLCompositeSurfaceCaps;

#ifdef __cplusplus
// These prototypes exist only for C++ because the exports have decorated names. Each parameter and
// return type must match the definition in composite.cpp exactly, or the decorated name differs
// and the symbol does not resolve at link or load time. In composite.cpp each of these returns 0
// when dpy is not the display the emulator handed out.
unsigned int eglSurfaceColorKeyEnableVANTREL(void *dpy, void *surface, unsigned int enable);
unsigned int eglSetSurfaceColorKeyVANTREL(void *dpy, void *surface, int red, int green, int blue);
unsigned int eglGetSurfaceColorKeyVANTREL(void *dpy, void *surface, unsigned int *enabled, int *red,
                                          int *green, int *blue);
unsigned int eglSurfaceScaleEnableVANTREL(void *dpy, void *surface, unsigned int enable);
// Takes the source and destination rectangles by pointer; they go to the manager without a null
// check.
unsigned int eglSetSurfaceScaleVANTREL(void *dpy, void *surface, EGLSurfaceScaleRect *src,
                                       EGLSurfaceScaleRect *dst);
// Has three out-parameters: the enable flag, then the source and destination rectangles.
unsigned int eglGetSurfaceScaleVANTREL(void *dpy, void *surface, unsigned int *enabled,
                                       EGLSurfaceScaleRect *src, EGLSurfaceScaleRect *dst);
// Fills the caps struct; fields 4 to 11 carry the size limits described above.
unsigned int eglGetSurfaceScaleCapsVANTREL(void *dpy, void *surface, EGLSurfaceScaleCaps *caps);
unsigned int eglSurfaceRotateEnableVANTREL(void *dpy, void *surface, unsigned int enable);
unsigned int eglSetSurfaceRotateVANTREL(void *dpy, void *surface, unsigned int rotate,
                                        unsigned int mirror, unsigned int flip);
unsigned int eglGetSurfaceRotateVANTREL(void *dpy, void *surface, unsigned int *enabled,
                                        unsigned int *rotate, unsigned int *mirror,
                                        unsigned int *flip);
// Returns three values through a, b and c, under these names.
unsigned int eglGetSurfaceRotateCapsVANTREL(void *dpy, void *surface, unsigned int *a,
                                            unsigned int *b, unsigned int *c);
unsigned int eglSurfaceTransparencyEnableVANTREL(void *dpy, void *surface, unsigned int enable);
unsigned int eglSetSurfaceTransparencyVANTREL(void *dpy, void *surface, int value);
unsigned int eglGetSurfaceTransparencyVANTREL(void *dpy, void *surface, unsigned int *enabled,
                                              int *value);
// The map is an untyped pointer, handed on to the manager unchanged.
unsigned int eglSetSurfaceTransparencyMapVANTREL(void *dpy, void *surface, void *map);
unsigned int eglGetSurfaceTransparencyMapVANTREL(void *dpy, void *surface, unsigned int *enabled,
                                                 void **map);
unsigned int eglGetSurfaceTransparencyCapsVANTREL(void *dpy, void *surface, unsigned int *a,
                                                  unsigned int *b, unsigned int *c);
// The one export that returns a pointer; a rejected display gives a null pointer rather than 0.
void *eglCreateCompositeSurfaceVANTREL(void *dpy, void *surface, const int *attribList);
unsigned int eglSurfaceOverlayEnableVANTREL(void *dpy, void *surface, unsigned int enable);
unsigned int eglSurfaceOverlayLayerEnableVANTREL(void *dpy, void *surface, int layer,
                                                 unsigned int enable);
unsigned int eglSurfaceOverlayBindVANTREL(void *dpy, void *surface, void *boundSurface, int layer,
                                          unsigned int flags);
// Returns the binding through desc and extra.
unsigned int eglGetSurfaceOverlayBindingVANTREL(void *dpy, void *surface, void **desc, int *extra);
unsigned int eglGetSurfaceOverlayVANTREL(void *dpy, void *surface, unsigned int *enabled,
                                         unsigned int *extra);
// Fills the six-field composite caps struct.
unsigned int eglGetSurfaceOverlayCapsVANTREL(void *dpy, void *surface,
                                             EGLCompositeSurfaceCaps *caps);
#endif

#endif
