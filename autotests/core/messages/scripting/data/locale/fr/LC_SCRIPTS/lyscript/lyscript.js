// French script module that does not parse.
transcript.define("article", function (msg) {
    return "le" +;
});
