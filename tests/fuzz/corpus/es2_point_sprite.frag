precision highp float;
uniform samplerExternalOES u_tex;
// gl_PointCoord in a comment does not count
void main() {
    gl_FragColor = texture2D(u_tex, gl_PointCoord);
}
