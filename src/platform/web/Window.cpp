#include "platform/Window.h"

#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "fixedgl/FixedGLApi.h"
#include "platform/Keyboard.h"
#include "text/TextEncoding.h"
#include "platform/web/PageCalls.h"
#include "platform/web/PageState.h"

namespace platform {

struct NativeWindow {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool canvasShown = false;
    bool fullscreen = false;
    bool layerAttached = false;
    std::string title;
};

namespace {

constexpr const char* kCanvas = "#canvas";
// Three UTF-8 bytes per character of the demo's 256-character title buffer, and the terminator.
constexpr int kTitleCapacity = 3 * 256 + 1;

bool keyFor(const EmscriptenKeyboardEvent& event, Key& key) {
    if (std::strcmp(event.key, "Escape") == 0) {
        key = Key::Escape;
    } else if (std::strcmp(event.key, "ArrowLeft") == 0) {
        key = Key::Left;
    } else if (std::strcmp(event.key, "ArrowRight") == 0) {
        key = Key::Right;
    } else if (std::strcmp(event.key, "Shift") == 0) {
        key = Key::Shift;
    } else {
        return false;
    }
    return true;
}

// Handled keys are kept from the page: the arrows would scroll it.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    Key key;
    if (!keyFor(*event, key)) {
        return EM_FALSE;
    }
    web::pageState().keyDown[static_cast<int>(key)] = true;
    Keyboard::recordPress(key);
    return EM_TRUE;
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    Key key;
    if (!keyFor(*event, key)) {
        return EM_FALSE;
    }
    web::pageState().keyDown[static_cast<int>(key)] = false;
    return EM_TRUE;
}

void listenToKeys(bool listen) {
    const char* const target = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(target, nullptr, EM_FALSE, listen ? onKeyDown : nullptr);
    emscripten_set_keyup_callback(target, nullptr, EM_FALSE, listen ? onKeyUp : nullptr);
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createContext(const PixelFormat& format) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = format.depthBits > 0 ? EM_TRUE : EM_FALSE;
    attributes.stencil = format.stencilBits > 0 ? EM_TRUE : EM_FALSE;
    // A desktop pixel format has no multisampling either.
    attributes.antialias = EM_FALSE;
    // The layer uses WebGL 2 alone; enabling every extension the browser offers costs start-up.
    attributes.enableExtensionsByDefault = EM_FALSE;
    return emscripten_webgl_create_context(kCanvas, &attributes);
}

}  // namespace

Window::~Window() { close(); }

// The browser has no window class, device context or pixel format of its own: the canvas
// stands for the window, and the context attributes for the pixel format. Fullscreen is asked
// of the browser from the viewer's click; where it refuses, the canvas stays in the page, as a
// desktop keeps a popup when the mode cannot be set.
WindowStep Window::create(const WindowRequest& request) {
    close();
    native_ = new NativeWindow;
    native_->title = cp1252ToUtf8(request.titleCp1252);
    if (kovaro_page_canvas_show(request.width, request.height) == 0 ||
        emscripten_set_canvas_element_size(kCanvas, request.width, request.height) !=
            EMSCRIPTEN_RESULT_SUCCESS) {
        return WindowStep::WindowCreation;
    }
    native_->canvasShown = true;
    if (request.fullscreen) {
        native_->fullscreen = kovaro_page_request_fullscreen() != 0;
    }
    native_->context = createContext(request.format);
    if (native_->context <= 0) {
        return WindowStep::ContextCreation;
    }
    if (!makeCurrent()) {
        return WindowStep::ContextActivation;
    }
    // WebGL 2 has no fixed-function pipeline: our layer draws the program's OpenGL 1.1.
    fglAttachContext();
    native_->layerAttached = true;
    listenToKeys(true);
    return WindowStep::None;
}

bool Window::close() {
    if (native_ == nullptr) {
        return true;
    }
    listenToKeys(false);
    if (native_->layerAttached) {
        fglDetachContext();
    }
    if (native_->context > 0) {
        emscripten_webgl_make_context_current(0);
        emscripten_webgl_destroy_context(native_->context);
    }
    delete native_;
    native_ = nullptr;
    return true;
}

void Window::restoreDesktop() {}

bool Window::isFullscreen() const { return native_ != nullptr && native_->fullscreen; }

bool Window::makeCurrent() {
    return hasContext() &&
           emscripten_webgl_make_context_current(native_->context) == EMSCRIPTEN_RESULT_SUCCESS;
}

void Window::show() {}

// The browser shows what was drawn once the frame's callback returns.
void Window::swapBuffers() {}

void Window::setTitle(const char* titleCp1252) {
    if (!isOpen()) {
        return;
    }
    // Converted on the stack: the demo retitles every frame and frames allocate nothing.
    // Kept for getTitle in a string that, once grown, takes each title without allocating.
    char utf8[kTitleCapacity];
    if (cp1252ToUtf8(titleCp1252, utf8, sizeof(utf8))) {
        native_->title.assign(utf8);
    } else {
        native_->title = cp1252ToUtf8(titleCp1252);
    }
    kovaro_page_set_title(native_->title.c_str());
}

std::string Window::getTitle() const { return isOpen() ? native_->title : std::string(); }

bool Window::isOpen() const { return native_ != nullptr && native_->canvasShown; }

bool Window::hasContext() const { return isOpen() && native_->context > 0; }

}  // namespace platform
