/*
 * Yields the return address of whichever function expands the macro.
 */
#pragma once

#define KOVARO_CALLER() __builtin_return_address(0)
