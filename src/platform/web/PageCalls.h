/*
 * Declares the C-linkage functions through which the C++ backend reaches the page's JavaScript.
 * Window::create shows the canvas first, then asks for fullscreen if wanted, and only then makes
 * the WebGL context.
 */
#pragma once

#include <cstdint>

// The page's side of the backend (page/kovaro-library.js): what only JavaScript can do.
// Texts are UTF-8.
extern "C" {
void kovaro_page_show_message(const char* caption, const char* text);
void kovaro_page_set_title(const char* title);

void kovaro_page_dialog_begin(const char* title, int pictureWidth, int pictureHeight,
                              const uint8_t* pictureRgb);
void kovaro_page_dialog_add(int kind, int id, const char* text);
void kovaro_page_dialog_show();
int kovaro_page_dialog_is_checked(int id);
void kovaro_page_dialog_set_checked(int id, int checked);
void kovaro_page_dialog_close();

// Zero is failure: Window::create stops there with WindowStep::WindowCreation.
int kovaro_page_canvas_show(int width, int height);
// Zero is no failure: the window stays unfullscreen and creation goes on.
int kovaro_page_request_fullscreen();

int kovaro_page_music_open(const uint8_t* data, int size);
double kovaro_page_music_length();
// A double holds whole frame numbers exactly up to 2^53, far past 32 bits.
int kovaro_page_music_read(int16_t* samples, double firstFrame, int frameCount);
void kovaro_page_music_close();

int kovaro_page_audio_open(void* device, int rate, int channels, int bufferFrames, int16_t* samples);
void kovaro_page_audio_pause(int paused);
int kovaro_page_audio_lost();
int kovaro_page_audio_latency();
void kovaro_page_audio_flush();
void kovaro_page_audio_close();
}
