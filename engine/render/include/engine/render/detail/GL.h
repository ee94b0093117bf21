#pragma once
// GLES 3.0 entry points for the render module's own sources (not part of its public face).
#include <GLES3/gl3.h>
