// German module of "lyscript" beside a directory registered for the domain.
transcript.define("ort", function (msg) {
    return "hier";
});
