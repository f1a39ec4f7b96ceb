// German script module of the test domain "lyscript".

var zahlwoerter = ["null", "eine", "zwei", "drei", "vier", "fünf", "sechs",
                   "sieben", "acht", "neun", "zehn", "elf", "zwölf"];

// "$[zahlwort ^1]": the number as a word, "eine" agreeing with "Datei"; numbers
// without a word keep the ordinary translation.
transcript.define("zahlwort", function (msg, n) {
    if (typeof n !== "number" || n < 0 || n >= zahlwoerter.length)
        return msg.fallback();
    return zahlwoerter[n];
});

// "$[artikel]": the accusative article from the grammatical gender the program
// gave with inContext("genus", ...).
transcript.define("artikel", function (msg) {
    var artikel = { f: "die", m: "den", n: "das" }[msg.dynamicContext.genus];
    return artikel === undefined ? msg.fallback() : artikel;
});

// "$[wo]": everything the message object tells about the message.
transcript.define("wo", function (msg) {
    return [msg.language, msg.country, msg.context, msg.source, msg.translation,
            msg.arguments.join(","), typeof msg.values[0]].join("|");
});

transcript.define("wirft", function (msg) {
    throw new Error("kein Genus");
});

transcript.define("wirftText", function (msg) {
    throw "nur Text";
});

// Post calls see the final text of every German conversion.
var zuletzt = "";
transcript.definePostCall("merken", function (msg) {
    zuletzt = msg.translation;
});
transcript.define("vorher", function (msg) {
    return zuletzt;
});

transcript.definePostCall("pruefen", function (msg) {
    if (msg.source === "Trips a post call")
        throw new Error("geprüft");
});
