package kiv.utils;

import java.nio.charset.StandardCharsets;
import java.util.List;

/**
 * Runs the library inside this JVM: starts the engine headless on this
 * thread (the engine's thread), sends requests through the bridge to the
 * Java part and its answers back through the export.
 *
 *   java -Xcheck:jni -Djava.library.path=DIR -cp CLASSES kiv.utils.KivUtilsJvmTest full|faulty WRITABLE_DIR
 *
 * "faulty" runs against a Java part that lacks methods and throws.
 */
public final class KivUtilsJvmTest {
    private static int failures = 0;

    private KivUtilsJvmTest() {}

    static native boolean startEngine(String writableDir);
    static native void stepFrame();
    static native void requestWithCallback(int code, int param, byte[] text);
    static native int callbackCount();
    static native int callbackParam();
    static native byte[] callbackData();
    static native boolean callbackRanOffThread();
    static native boolean hasPendingCallback();
    static native void clearCallback();
    static native void listen(String eventName);
    static native int eventCount();
    static native byte[] lastEventValue();
    static native byte[] retString(int code, byte[] text);
    static native void sendVoid(int code, byte[] text);
    static native int manyCalls(int n, byte[] expected);
    static native int retStringOnThread(int code, byte[] text, int n);
    static native boolean logContains(String text);
    static native void clearLog();

    private static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    private static String text(byte[] b) {
        return new String(b, StandardCharsets.UTF_8);
    }

    private static void check(boolean ok, String what) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL: " + what);
        }
    }

    private static void checkEquals(Object want, Object got, String what) {
        check(want == null ? got == null : want.equals(got), what + ": want <" + want + ">, got <" + got + ">");
    }

    private static void run(String name, Runnable test) {
        int before = failures;
        RequestLog.clear();
        clearLog();
        try {
            test.run();
        } catch (Throwable t) {
            ++failures;
            System.out.println("FAIL: " + name + " threw " + t);
        }
        System.out.println((failures == before ? "ok   " : "FAIL ") + name);
    }

    // Texts that must cross the bridge unchanged in both directions.
    private static final String[] TEXTS = {
        "plain ascii",
        "",
        "Gr\u00fc\u00dfe, caf\u00e9",
        "\u4f60\u597d\uff0c\u4e16\u754c",
        "beyond the basic plane: \ud83d\ude00 \ud834\udd1e",
        "mixed|fields,with \u00e9\ud83c\udf89 and |||",
    };

    // ---- with the full Java part ----

    static void callbackAnswerArrivesOneFrameLater() {
        requestWithCallback(27, 5, utf8("rate"));
        List<RequestLog.Request> sent = RequestLog.requestsWithCode(27);
        checkEquals(1, sent.size(), "requests of code 27");
        if (sent.size() == 1) {
            checkEquals("cpp_actionvoid_callback", sent.get(0).method, "method");
            checkEquals(5, sent.get(0).param, "param");
            checkEquals("rate", sent.get(0).text, "text");
        }
        checkEquals(1, RequestLog.deliverAnswers(), "answers handed to the export");
        checkEquals(0, callbackCount(), "callback runs before the next frame");
        stepFrame();
        checkEquals(1, callbackCount(), "callback runs at the next frame");
        checkEquals(5, callbackParam(), "callback param");
        checkEquals("1", text(callbackData()), "callback data");
        check(!callbackRanOffThread(), "callback runs on the engine's thread");
        stepFrame();
        checkEquals(1, callbackCount(), "callback runs once per answer");
        clearCallback();
    }

    static void resultHandledAtOnceBecomesAnEvent() {
        listen("tovInterstitialFailNotif");
        int before = eventCount();
        sendVoid(31, utf8("0"));
        checkEquals(1, RequestLog.deliverAnswers(), "the failure report reaches the export");
        for (int i = 0; i < 12; ++i) stepFrame();
        checkEquals(before + 1, eventCount(), "tovInterstitialFailNotif posted 0.1 s later");
        checkEquals("no interstitial on the desktop", text(lastEventValue()), "event value");
    }

    static void namedEventReachesListenerAtOnce() {
        listen("jvmTestEvent");
        String[][] cases = {
            {"jvmTestEvent,a,b", "a,b"},
            {"jvmTestEvent,", ""},
            {"jvmTestEvent,\u00e9t\u00e9 \ud83c\udf1e", "\u00e9t\u00e9 \ud83c\udf1e"},
            {"jvmTestEvent,lone \ud800 half", "lone \ufffd half"},
        };
        for (String[] c : cases) {
            int before = eventCount();
            KivUtils.cppcallback(0, c[0], 56);
            checkEquals(before + 1, eventCount(), "event of <" + c[0] + "> dispatched at once");
            checkEquals(c[1], text(lastEventValue()), "value of <" + c[0] + ">");
        }
        int before = eventCount();
        KivUtils.cppcallback(0, "jvmTestEvent", 56);
        KivUtils.cppcallback(0, ",jvmTestEvent", 56);
        checkEquals(before, eventCount(), "texts without a name before ',' dispatch nothing");
    }

    static void textsComeBackIntact() {
        for (String t : TEXTS) {
            RequestLog.clear();
            checkEquals(t, text(retString(114, utf8(t))), "answer to <" + t + ">");
            List<RequestLog.Request> sent = RequestLog.requestsWithCode(114);
            checkEquals(1, sent.size(), "one request for <" + t + ">");
            if (sent.size() == 1) checkEquals(t, sent.get(0).text, "text the Java part received");
            sendVoid(1, utf8(t));
            sent = RequestLog.requestsWithCode(1);
            checkEquals(1, sent.size(), "one-way request of <" + t + ">");
            if (sent.size() == 1) checkEquals(t, sent.get(0).text, "one-way text the Java part received");
        }
        checkEquals("GOOGLE_PLAY", text(retString(78, utf8(""))), "store name");
        checkEquals("", text(retString(5555, utf8("?"))), "unknown code");
        String invalid = text(retString(114, new byte[] {'a', (byte) 0xff, 'b'}));
        checkEquals("a\ufffdb", invalid, "malformed UTF-8 reaches Java as U+FFFD");
    }

    static void callsFromASecondThreadAttachAndDetach() {
        for (int round = 0; round < 2; ++round) {
            RequestLog.clear();
            String t = "from a thread \u2713 \ud83e\uddf5";
            checkEquals(50, retStringOnThread(114, utf8(t), 50), "answers on the second thread");
            List<RequestLog.Request> sent = RequestLog.requestsWithCode(114);
            checkEquals(50, sent.size(), "requests from the second thread");
            if (sent.isEmpty()) continue;
            Thread worker = sent.get(0).thread;
            check(worker != Thread.currentThread(), "the requests came from another thread");
            for (RequestLog.Request r : sent) check(r.thread == worker, "one attached thread for all its calls");
            check(!worker.isAlive(), "the thread left the VM when it ended");
        }
    }

    static void manyCallsLeakNoLocalReference() {
        int n = 100000;
        checkEquals(n, manyCalls(n, utf8("y")), "answers");
        checkEquals(n, RequestLog.requestsWithCode(7001).size(), "one-way requests");
    }

    // ---- with a Java part that lacks methods ----

    static void missingAnswerMethodGivesEmptyText() {
        checkEquals("", text(retString(114, utf8("echo"))), "answer without cpp_action_retstring");
        checkEquals(0, RequestLog.requests().size(), "nothing reached the Java part");
        check(logContains("cpp_action_retstring"), "the JNI utility logs the missing method");
    }

    static void missingCallbackMethodSendsNothing() {
        requestWithCallback(27, 5, utf8("rate"));
        checkEquals(0, RequestLog.requests().size(), "nothing reached the Java part");
        check(hasPendingCallback(), "the callback stays stored");
        check(logContains("cpp_actionvoid_callback"), "the JNI utility logs the missing method");
        clearCallback();
    }

    static void exceptionInTheJavaPartIsCleared() {
        sendVoid(999, utf8("fails"));
        sendVoid(12, utf8("after"));
        List<RequestLog.Request> sent = RequestLog.requestsWithCode(12);
        checkEquals(1, sent.size(), "the next request still goes out");
    }

    static void refusedLookupsLeakNoLocalReference() {
        int n = 20000;
        checkEquals(n, manyCalls(n, utf8("")), "empty answers");
        checkEquals(n, RequestLog.requestsWithCode(7001).size(), "one-way requests");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 2 || !(args[0].equals("full") || args[0].equals("faulty"))) {
            System.out.println("usage: KivUtilsJvmTest full|faulty WRITABLE_DIR");
            System.exit(2);
        }
        Class.forName("kiv.utils.KivUtils");  // loads libpemberlo.so: its JNI_OnLoad keeps the VM
        System.loadLibrary("pemberlo_jvmtest");
        if (!startEngine(args[1])) {
            System.out.println("FAIL: the engine did not start inside the VM");
            System.exit(1);
        }
        if (args[0].equals("full")) {
            run("callback answer arrives one frame later", KivUtilsJvmTest::callbackAnswerArrivesOneFrameLater);
            run("result handled at once becomes an event", KivUtilsJvmTest::resultHandledAtOnceBecomesAnEvent);
            run("named event reaches a listener at once", KivUtilsJvmTest::namedEventReachesListenerAtOnce);
            run("texts come back intact", KivUtilsJvmTest::textsComeBackIntact);
            run("calls from a second thread attach and detach",
                KivUtilsJvmTest::callsFromASecondThreadAttachAndDetach);
            run("100000 calls leak no local reference", KivUtilsJvmTest::manyCallsLeakNoLocalReference);
        } else {
            run("missing answer method gives empty text", KivUtilsJvmTest::missingAnswerMethodGivesEmptyText);
            run("missing callback method sends nothing", KivUtilsJvmTest::missingCallbackMethodSendsNothing);
            run("exception in the Java part is cleared", KivUtilsJvmTest::exceptionInTheJavaPartIsCleared);
            run("refused look-ups leak no local reference", KivUtilsJvmTest::refusedLookupsLeakNoLocalReference);
        }
        System.out.println(failures == 0 ? "all passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
