// Script module of the library's own domain for a pseudo-language: a function that
// answers with its argument, so that a scripted part works only when it reaches the
// engine exactly as written.
transcript.define("echo", function (msg, text) {
    return text;
});
