/* Routines that call each other, for the test of return addresses and frames
   taken from the executable: `twice` calls `leaf` twice and keeps values in
   s0 and s1 across the calls, `through` calls through a function pointer.
   The natives of these routines are in tests/truth. */
int results[4];
int (*hook)(int);

__attribute__((noipa)) int leaf(int x) {
    results[0] += x;
    return x * 3 + 1;
}

__attribute__((noipa)) int twice(int x) {
    int a = leaf(x);
    int b = leaf(a + x);
    results[2] = a - b;
    return a * b + x;
}

__attribute__((noipa)) int through(int x) {
    int y = hook(x);
    return y * 2 + leaf(y);
}

int program_entry(void) {
    hook = twice;
    int r = through(5);
    results[1] = r;
    return r;
}
