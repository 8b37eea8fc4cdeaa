package kiv.utils;

/**
 * The app's Java part on a desktop JVM: loads the library, records each
 * request and answers the way the desktop host does. Answers that a device
 * gives later wait in RequestLog until the engine's thread delivers them
 * through the export.
 */
public final class KivUtils {
    static {
        System.loadLibrary("pemberlo");
    }

    private static boolean bannerVisible = false;
    private static boolean moreGameEvents = false;

    private KivUtils() {}

    /** The library's export: one result or event for the bridge. */
    public static native void cppcallback(int param, String data, int code);

    public static void cpp_actionvoid(int code, String text) {
        RequestLog.add("cpp_actionvoid", code, 0, text, null);
        switch (code) {
            case 12: bannerVisible = true; break;
            case 13: bannerVisible = false; break;
            case 25:
                if (moreGameEvents) {
                    RequestLog.answerLater(0, "", 68);
                    RequestLog.answerLater(0, "", 69);
                }
                break;
            case 31:
            case 42:
                // No full-screen ad here: the ad network reports that it could not show one.
                RequestLog.answerLater(0, "no interstitial on the desktop", 121);
                break;
            case 89: moreGameEvents = true; break;
            case 139: RequestLog.answerLater(0, "", 141); break;
            case 140: RequestLog.answerLater(0, "", 142); break;
            case 6001: RequestLog.answerLater(0, "Y", 6002); break;
            default: break;
        }
    }

    public static void cpp_actionvoid_callback(int code, int param, String text) {
        RequestLog.add("cpp_actionvoid_callback", code, param, text, null);
        switch (code) {
            case 3: RequestLog.answerLater(param, "Y", code); break;
            case 27: RequestLog.answerLater(param, "1", code); break;
            case 45:
            case 47:
            case 90: RequestLog.answerLater(param, "", code); break;
            default: break;
        }
    }

    public static String cpp_action_retstring(int code, String text) {
        String answer;
        switch (code) {
            case 18: answer = " (version 1.0.0, desktop)"; break;
            case 32: answer = "0"; break;
            case 33: answer = "AndroidDesktop"; break;
            case 36:
            case 57: answer = bannerVisible ? "Y" : "N"; break;
            case 64:
            case 104: answer = "Y"; break;
            case 78:
            case 126: answer = "GOOGLE_PLAY"; break;
            case 79: answer = "1"; break;
            case 106: answer = "Linux desktop"; break;
            case 107: answer = "desktop"; break;
            case 114: answer = text; break;
            case 118: answer = "0"; break;
            case 136: answer = "Y"; break;
            case 148: answer = "{\"ifButtShow\":false,\"buttCloseCountdown\":7}"; break;
            case 6000: answer = "Y"; break;
            default: answer = ""; break;
        }
        RequestLog.add("cpp_action_retstring", code, 0, text, answer);
        return answer;
    }
}
