// German script module of the consumer's domain: "$[laut ...]" shouts its text.
transcript.define("laut", function (msg, text) {
    return text.toUpperCase() + "!";
});
