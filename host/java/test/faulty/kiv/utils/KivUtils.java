package kiv.utils;

/**
 * A Java part that does not match the library: it has no
 * cpp_action_retstring, its cpp_actionvoid_callback takes other arguments,
 * and its cpp_actionvoid throws for code 999.
 */
public final class KivUtils {
    static {
        System.loadLibrary("pemberlo");
    }

    private KivUtils() {}

    public static native void cppcallback(int param, String data, int code);

    public static void cpp_actionvoid(int code, String text) {
        if (code == 999) throw new IllegalStateException("the Java part failed on request 999");
        RequestLog.add("cpp_actionvoid", code, 0, text, null);
    }

    public static void cpp_actionvoid_callback(int code, String text, int param) {
        RequestLog.add("cpp_actionvoid_callback", code, param, text, null);
    }
}
