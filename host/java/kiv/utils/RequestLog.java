package kiv.utils;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * What the library asked of the Java part, and the answers that wait for the
 * engine's thread. Requests may come from any thread.
 */
public final class RequestLog {
    /** One request as it reached the Java part. */
    public static final class Request {
        public final String method;
        public final int code;
        public final int param;
        public final String text;
        public final String answer;
        public final Thread thread;

        Request(String method, int code, int param, String text, String answer) {
            this.method = method;
            this.code = code;
            this.param = param;
            this.text = text;
            this.answer = answer;
            this.thread = Thread.currentThread();
        }
    }

    private static final class Answer {
        final int param;
        final String data;
        final int code;

        Answer(int param, String data, int code) {
            this.param = param;
            this.data = data;
            this.code = code;
        }
    }

    private static final List<Request> requests = new ArrayList<>();
    private static final ArrayDeque<Answer> answers = new ArrayDeque<>();

    private RequestLog() {}

    static synchronized void add(String method, int code, int param, String text, String answer) {
        requests.add(new Request(method, code, param, text, answer));
    }

    /** An answer for the native callback, handed over by the next deliverAnswers. */
    static synchronized void answerLater(int param, String data, int code) {
        answers.add(new Answer(param, data, code));
    }

    public static synchronized List<Request> requests() {
        return new ArrayList<>(requests);
    }

    public static synchronized List<Request> requestsWithCode(int code) {
        List<Request> out = new ArrayList<>();
        for (Request r : requests) {
            if (r.code == code) out.add(r);
        }
        return out;
    }

    public static synchronized void clear() {
        requests.clear();
        answers.clear();
    }

    public static synchronized int waitingAnswers() {
        return answers.size();
    }

    /**
     * On the engine's thread (the one that runs the frame loop): hands every
     * waiting answer to the library through its export, in order.
     */
    public static int deliverAnswers() {
        int delivered = 0;
        while (true) {
            Answer a;
            synchronized (RequestLog.class) {
                a = answers.poll();
            }
            if (a == null) return delivered;
            KivUtils.cppcallback(a.param, a.data, a.code);
            ++delivered;
        }
    }
}
