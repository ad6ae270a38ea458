void main() { o_color = crt(v_uv, gl_FragCoord.x); }
