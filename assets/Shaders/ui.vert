#version 300 es
// Screen-space UI: positions arrive in pixels from the bottom left.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_box;
layout(location = 5) in vec4 a_border;
layout(location = 6) in vec4 a_extra;

uniform vec2 u_screen;

out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
out vec4 v_box;
out vec4 v_border;
out vec4 v_extra;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_box = a_box;
    v_border = a_border;
    v_extra = a_extra;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
