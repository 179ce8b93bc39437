#include "platform/Window.h"

// No window system: making a window fails at its first step, and what was never made needs no
// closing.
namespace platform {

struct NativeWindow {};

Window::~Window() { close(); }

WindowStep Window::create(const WindowRequest&) { return WindowStep::WindowCreation; }

bool Window::close() { return true; }

void Window::restoreDesktop() {}

bool Window::isFullscreen() const { return false; }

bool Window::makeCurrent() { return false; }

void Window::show() {}

void Window::swapBuffers() {}

void Window::setTitle(const char*) {}

std::string Window::getTitle() const { return std::string(); }

bool Window::isOpen() const { return false; }

bool Window::hasContext() const { return false; }

}  // namespace platform
