// German script module of the library's own domain: helpers every German
// module can call.
transcript.define("gross", function (msg, text) {
    return text.toUpperCase();
});
