// The composite-surface extension's exports (decorated C++ names): the display check,
// then the manager's operation of the same role.
#include "egl_manager.h"

namespace {

// Rejects every call when no manager exists, without recording an error, because there is nothing
// to record it on. It accepts only the manager's own address as the display handle. Any other
// value sets EGL_BAD_DISPLAY on the manager and fails.
bool checkDisplay(void *dpy) {
    if (!eglState.manager) return false;
    if (dpy == static_cast<void *>(eglState.manager)) return true;
    eglState.manager->setError(EGL_BAD_DISPLAY);
    return false;
}

} // namespace

// (result, export, operation, parameters after dpy and surface, their names)
#define COMPOSITE_EXPORTS(X)                                                                       \
    X(unsigned, eglSurfaceColorKeyEnableVANTREL, colorKeyEnable, (unsigned enable), (enable))      \
    X(unsigned, eglSetSurfaceColorKeyVANTREL, setColorKey, (int r, int g, int b), (r, g, b))       \
    X(unsigned, eglGetSurfaceColorKeyVANTREL, getColorKey,                                         \
      (unsigned *enabled, int *r, int *g, int *b), (enabled, r, g, b))                             \
    X(unsigned, eglSurfaceScaleEnableVANTREL, scaleEnable, (unsigned enable), (enable))            \
    X(unsigned, eglSetSurfaceScaleVANTREL, setScale,                                               \
      (EGLSurfaceScaleRect * src, EGLSurfaceScaleRect * dst), (src, dst))                          \
    X(unsigned, eglGetSurfaceScaleVANTREL, getScale,                                               \
      (unsigned *enabled, EGLSurfaceScaleRect *src, EGLSurfaceScaleRect *dst),                     \
      (enabled, src, dst))                                                                         \
    X(unsigned, eglGetSurfaceScaleCapsVANTREL, getScaleCaps, (EGLSurfaceScaleCaps * caps), (caps)) \
    X(unsigned, eglSurfaceRotateEnableVANTREL, rotateEnable, (unsigned enable), (enable))          \
    X(unsigned, eglSetSurfaceRotateVANTREL, setRotate,                                             \
      (unsigned rotate, unsigned mirror, unsigned flip), (rotate, mirror, flip))                   \
    X(unsigned, eglGetSurfaceRotateVANTREL, getRotate,                                             \
      (unsigned *enabled, unsigned *rotate, unsigned *mirror, unsigned *flip),                     \
      (enabled, rotate, mirror, flip))                                                             \
    X(unsigned, eglGetSurfaceRotateCapsVANTREL, getRotateCaps,                                     \
      (unsigned *a, unsigned *b, unsigned *c), (a, b, c))                                          \
    X(unsigned, eglSurfaceTransparencyEnableVANTREL, transparencyEnable, (unsigned enable),        \
      (enable))                                                                                    \
    X(unsigned, eglSetSurfaceTransparencyVANTREL, setTransparency, (int value), (value))           \
    X(unsigned, eglGetSurfaceTransparencyVANTREL, getTransparency,                                 \
      (unsigned *enabled, int *value), (enabled, value))                                           \
    X(unsigned, eglSetSurfaceTransparencyMapVANTREL, setTransparencyMap, (void *map), (map))       \
    X(unsigned, eglGetSurfaceTransparencyMapVANTREL, getTransparencyMap,                           \
      (unsigned *enabled, void **map), (enabled, map))                                             \
    X(unsigned, eglGetSurfaceTransparencyCapsVANTREL, getTransparencyCaps,                         \
      (unsigned *a, unsigned *b, unsigned *c), (a, b, c))                                          \
    X(void *, eglCreateCompositeSurfaceVANTREL, createCompositeSurface, (const int *attribList),   \
      (attribList))                                                                                \
    X(unsigned, eglSurfaceOverlayEnableVANTREL, overlayEnable, (unsigned enable), (enable))        \
    X(unsigned, eglSurfaceOverlayLayerEnableVANTREL, overlayLayerEnable,                           \
      (int layer, unsigned enable), (layer, enable))                                               \
    X(unsigned, eglSurfaceOverlayBindVANTREL, overlayBind,                                         \
      (void *boundSurface, int layer, unsigned flags), (boundSurface, layer, flags))               \
    X(unsigned, eglGetSurfaceOverlayBindingVANTREL, getOverlayBinding, (void **desc, int *extra),  \
      (desc, extra))                                                                               \
    X(unsigned, eglGetSurfaceOverlayVANTREL, getOverlay, (unsigned *enabled, unsigned *extra),     \
      (enabled, extra))                                                                            \
    X(unsigned, eglGetSurfaceOverlayCapsVANTREL, getOverlayCaps, (EGLCompositeSurfaceCaps * caps), \
      (caps))

// These strip the parentheses from each grouped list so it can be spliced after dpy and surface.
// For example, (int r, int g, int b) becomes int r, int g, int b in the signature, and (r, g, b)
// becomes r, g, b in the call.
#define PARAMS(...) __VA_ARGS__
#define ARGS(...) __VA_ARGS__
// Defines one export per row. On a rejected display, return {} value-initialises the result type,
// so the unsigned exports give 0 and eglCreateCompositeSurfaceVANTREL gives nullptr. The surface
// is not checked here; it reaches the manager operation as given, together with dpy.
#define COMPOSITE_EXPORT(result, name, operation, params, args)                                    \
    ES_EXPORT result name(void *dpy, void *surface, PARAMS params) {                               \
        if (!checkDisplay(dpy)) return {};                                                         \
        return eglState.manager->operation(dpy, surface, ARGS args);                               \
    }
// Expands into all 24 exports, one per row of COMPOSITE_EXPORTS. Adding an export takes a row
// here, a manager operation of that name, and a prototype with identical types in
// eglext_vantrel.h, so the decorated names agree.
COMPOSITE_EXPORTS(COMPOSITE_EXPORT)
