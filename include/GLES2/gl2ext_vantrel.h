/* The emulator's own ES extensions and tool exports: enums and prototypes. Include it
 * after <GLES2/gl2.h> or <GLES3/gl3.h>. */
#ifndef GL2EXT_VANTREL_H
#define GL2EXT_VANTREL_H

#include <GLES2/gl2platform.h>

#ifdef __cplusplus
extern "C" {
#endif

/* GL_ZORB_compressed_ATC_texture */
#define GL_ATC_RGB_ZORB 0x8C92
#define GL_ATC_RGBA_EXPLICIT_ALPHA_ZORB 0x8C93
#define GL_ATC_RGBA_INTERPOLATED_ALPHA_ZORB 0x87EE

/* GL_ZORB_compressed_3DC_texture */
#define GL_3DC_X_ZORB 0x87F9
#define GL_3DC_XY_ZORB 0x87FA

/* Tiled rendering */
GL_APICALL void GL_APIENTRY glStartTilingVANT(GLuint x, GLuint y, GLuint width, GLuint height,
                                              GLbitfield preserveMask);
GL_APICALL void GL_APIENTRY glEndTilingVANT(GLbitfield preserveMask);

/* GL_ZORB_performance_monitor */
GL_APICALL void GL_APIENTRY glGetPerfMonitorGroupsZORB(GLint *numGroups, GLsizei groupsSize,
                                                       GLuint *groups);
GL_APICALL void GL_APIENTRY glGetPerfMonitorCountersZORB(GLuint group, GLint *numCounters,
                                                         GLint *maxActiveCounters,
                                                         GLsizei counterSize, GLuint *counters);
GL_APICALL void GL_APIENTRY glGetPerfMonitorGroupStringZORB(GLuint group, GLsizei bufSize,
                                                            GLsizei *length, GLchar *groupString);
GL_APICALL void GL_APIENTRY glGetPerfMonitorCounterStringZORB(GLuint group, GLuint counter,
                                                              GLsizei bufSize, GLsizei *length,
                                                              GLchar *counterString);
GL_APICALL void GL_APIENTRY glGetPerfMonitorCounterInfoZORB(GLuint group, GLuint counter,
                                                            GLenum pname, void *data);
GL_APICALL void GL_APIENTRY glGenPerfMonitorsZORB(GLsizei n, GLuint *monitors);
GL_APICALL void GL_APIENTRY glDeletePerfMonitorsZORB(GLsizei n, GLuint *monitors);
GL_APICALL void GL_APIENTRY glSelectPerfMonitorCountersZORB(GLuint monitor, GLboolean enable,
                                                            GLuint group, GLint numCounters,
                                                            GLuint *counterList);
GL_APICALL void GL_APIENTRY glBeginPerfMonitorZORB(GLuint monitor);
GL_APICALL void GL_APIENTRY glEndPerfMonitorZORB(GLuint monitor);
GL_APICALL void GL_APIENTRY glGetPerfMonitorCounterDataZORB(GLuint monitor, GLenum pname,
                                                            GLsizei dataSize, GLuint *data,
                                                            GLint *bytesWritten);

/* Tool exports (plain C calling convention). */

/* Copies the first eight numeric settings into config[0..7] when version is 1; returns 1
 * then, else 0. */
GL_APICALL int ZORBEmuGetControlPanelConfig(int *config, unsigned version);
/* Emulated video memory in use, in bytes. */
GL_APICALL void ZORBEmuVideoMemoryUsed(int *bytes);
/* Draws one line of text with the emulator's overlay font into the current context's
 * draw framebuffer, white, with its bottom-left corner at (x, y) in fractions of the
 * window (0, 0 is the bottom-left corner). The application's GL state is left as it
 * was. The glyph size follows the window size of the last eglSwapBuffers. */
GL_APICALL void ZORBEmuDrawOverlayText(const char *text, float x, float y);

#ifdef __cplusplus
}
#endif

#endif
