#version 120
varying vec4 v_probe;
void main() { gl_FragColor = v_probe; }
