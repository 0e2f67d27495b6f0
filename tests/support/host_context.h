// A hidden window with a current compatibility-profile host GL context, for tests that
// need a real host driver.
#pragma once

#include "wsi.h"

#include <gtest/gtest.h>

namespace testsupport {

struct HostContext {
    wsi::Display *display = nullptr;
    wsi::Window *window = nullptr;
    wsi::Context *context = nullptr;
    int format = 0;

    // Opens the display and a window; with `makeContext`, also a current context.
    // Reports through gtest assertions; check HasFatalFailure() after it.
    void open(bool makeContext = true, const wsi::ContextOptions &options = {}) {
        display = wsi::openDisplay();
        ASSERT_NE(display, nullptr) << "no display: the host tests need DISPLAY (Xvfb)";
        wsi::PixelFormat wanted;
        wanted.redBits = wanted.greenBits = wanted.blueBits = 8;
        wanted.depthBits = 16;
        wanted.doubleBuffer = true;
        format = wsi::choosePixelFormat(display, wanted);
        ASSERT_GT(format, 0);
        wsi::WindowOptions windowOptions;
        windowOptions.width = 160; // above the smallest width Windows gives a captioned window
        windowOptions.height = 120;
        window = wsi::createWindow(display, format, windowOptions);
        ASSERT_NE(window, nullptr);
        if (makeContext) makeCurrent(options);
    }
    void makeCurrent(const wsi::ContextOptions &options = {}) {
        context = wsi::createContext(display, format, options);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wsi::makeCurrent(window, context));
    }
    void close() {
        wsi::makeCurrent(nullptr, nullptr);
        wsi::destroyContext(context);
        wsi::destroyWindow(window);
        wsi::closeDisplay(display);
        *this = {};
    }
};

} // namespace testsupport
