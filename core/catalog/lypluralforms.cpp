/*
 * Turns the Plural-Forms text of a catalog header into a small expression tree and evaluates that
 * tree for a count n. fromHeader() finds the two fields, reads the number of forms and hands the
 * expression to Parser, which appends nodes to a flat vector, operands before the operator that
 * uses them. The finished vector and its root index move into the PluralForms object only when
 * everything parsed, so any failure leaves the default English rule in effect. value() then walks
 * the nodes recursively from the root without changing them.
 */
#include "lypluralforms_p.h"

namespace LyI18nPrivate
{
namespace
{
// Operation codes kept in Node::op. evaluate() must handle each of them, since a code it does not
// know yields 0 there.
enum Op : quint8 {
    OpNumber,
    OpN,
    OpNot,
    OpOr,
    OpAnd,
    OpEqual,
    OpNotEqual,
    OpLess,
    OpGreater,
    OpLessEqual,
    OpGreaterEqual,
    OpPlus,
    OpMinus,
    OpMultiply,
    OpDivide,
    OpModulo,
    OpCondition,
};

// The parser's own recursion may go a few calls deeper than the tree it builds (one
// precedence level per call); this bounds it whatever the text.
constexpr int maxRecursion = 4 * PluralForms::maxNesting;

// Whitespace that may stand between "nplurals=" and its number. Unlike the expression's tokenizer
// it accepts line breaks too, and it does not depend on the locale.
inline bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Recursive descent over the tokens of the expression, building the nodes bottom-up.
class Parser
{
public:
    Parser(QByteArrayView text, std::vector<PluralForms::Node> &nodes)
        : m_text(text)
        , m_nodes(nodes)
    {
    }

    // The root node, or -1 with the status set.
    qint64 parse(PluralForms::Status &status)
    {
        // The parsing functions expect the current token to be loaded already, so the first one is
        // read before descending.
        next();
        const Result root = expression(0);
        // A complete expression followed by anything else is refused: "n 1" stops after n with a
        // Number token left over.
        if (m_failure == PluralForms::Status::Valid && m_token != Token::End)
            m_failure = PluralForms::Status::Malformed;
        status = m_failure;
        return m_failure == PluralForms::Status::Valid ? qint64(root.index) : -1;
    }

private:
    enum class Token { End, Invalid, Number, N, Question, Colon, Open, Close, Not, Or, And, Equality, Comparison, Additive, Multiplicative };

    // A parsed subtree: the index of its top node and its height in levels. Indices are used
    // because push_back() may move the nodes. After a failure the index is a meaningless 0, so
    // callers test failed() before using it.
    struct Result {
        quint32 index = 0;
        int height = 0;
    };

    // Reading past the end gives NUL, which lets next() look one character ahead without checking
    // bounds and ends the expression there.
    char at(qsizetype i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    // Reads one token into m_token, with its operator in m_op or its value in m_number. At the end
    // of the expression m_pos stays put, so further calls keep giving End.
    void next()
    {
        while (at(m_pos) == ' ' || at(m_pos) == '\t')
            ++m_pos;
        const char c = at(m_pos);
        if (c == '\0' || c == ';' || c == '\n') {
            m_token = Token::End;
            return;
        }
        // Step past the first character now, so that the cases below see the second one at m_pos.
        ++m_pos;
        switch (c) {
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            m_number = quint64(c - '0');
            while (at(m_pos) >= '0' && at(m_pos) <= '9')
                m_number = m_number * 10 + quint64(at(m_pos++) - '0');
            m_token = Token::Number;
            break;
        case '=':
            if (at(m_pos) == '=') {
                ++m_pos;
                m_token = Token::Equality;
                m_op = OpEqual;
            } else {
                m_token = Token::Invalid;
            }
            break;
        case '!':
            if (at(m_pos) == '=') {
                ++m_pos;
                m_token = Token::Equality;
                m_op = OpNotEqual;
            } else {
                m_token = Token::Not;
            }
            break;
        case '&':
        case '|':
            if (at(m_pos) == c) {
                ++m_pos;
                m_token = c == '&' ? Token::And : Token::Or;
                m_op = c == '&' ? OpAnd : OpOr;
            } else {
                m_token = Token::Invalid;
            }
            break;
        case '<':
        case '>':
            m_token = Token::Comparison;
            if (at(m_pos) == '=') {
                ++m_pos;
                m_op = c == '<' ? OpLessEqual : OpGreaterEqual;
            } else {
                m_op = c == '<' ? OpLess : OpGreater;
            }
            break;
        case '*': m_token = Token::Multiplicative; m_op = OpMultiply; break;
        case '/': m_token = Token::Multiplicative; m_op = OpDivide; break;
        case '%': m_token = Token::Multiplicative; m_op = OpModulo; break;
        case '+': m_token = Token::Additive; m_op = OpPlus; break;
        case '-': m_token = Token::Additive; m_op = OpMinus; break;
        case 'n': m_token = Token::N; break;
        case '?': m_token = Token::Question; break;
        case ':': m_token = Token::Colon; break;
        case '(': m_token = Token::Open; break;
        case ')': m_token = Token::Close; break;
        default: m_token = Token::Invalid; break;
        }
    }

    // Binding strength of a binary operator, higher binding tighter; 0 marks a token that cannot
    // continue a binary expression.
    static int precedence(Token token)
    {
        switch (token) {
        case Token::Or: return 1;
        case Token::And: return 2;
        case Token::Equality: return 3;
        case Token::Comparison: return 4;
        case Token::Additive: return 5;
        case Token::Multiplicative: return 6;
        default: return 0;
        }
    }

    bool failed() const { return m_failure != PluralForms::Status::Valid; }

    Result fail(PluralForms::Status status)
    {
        // The first failure is kept, so a later one met while unwinding cannot replace the real
        // cause.
        if (!failed())
            m_failure = status;
        return Result();
    }

    // Also true when parsing had failed earlier, so callers need only this one test on entry.
    bool tooDeep(int depth)
    {
        if (depth > maxRecursion)
            fail(PluralForms::Status::TooDeep);
        return failed();
    }

    Result node(quint8 op, int height, quint32 first = 0, quint32 second = 0, quint32 third = 0, quint64 number = 0)
    {
        // Checked before the node is added, so no stored tree is higher than evaluate() may
        // recurse.
        if (height > PluralForms::maxNesting)
            return fail(PluralForms::Status::TooDeep);
        PluralForms::Node n;
        n.op = op;
        n.first = first;
        n.second = second;
        n.third = third;
        n.number = number;
        m_nodes.push_back(n);
        return Result{quint32(m_nodes.size() - 1), height};
    }

    // expression: binary ['?' expression ':' expression], right-associative
    Result expression(int depth)
    {
        if (tooDeep(depth))
            return Result();
        // Level 1 admits every binary operator, so the whole of "n==1 || n==2" becomes the
        // condition in front of '?'.
        const Result condition = binary(1, depth + 1);
        if (failed() || m_token != Token::Question)
            return condition;
        next();
        const Result then = expression(depth + 1);
        if (failed())
            return Result();
        if (m_token != Token::Colon)
            return fail(PluralForms::Status::Malformed);
        next();
        // Parsing a full expression here is what makes ?: group to the right: a ? b : c ? d : e
        // reads as a ? b : (c ? d : e).
        const Result otherwise = expression(depth + 1);
        if (failed())
            return Result();
        return node(OpCondition, 1 + qMax(condition.height, qMax(then.height, otherwise.height)), condition.index,
                    then.index, otherwise.index);
    }

    // Left-associative binary operators by precedence climbing.
    Result binary(int minPrecedence, int depth)
    {
        if (tooDeep(depth))
            return Result();
        Result left = unary(depth + 1);
        for (;;) {
            if (failed())
                return Result();
            const int level = precedence(m_token);
            // A token such as ')', ':' or the end is left unread for the caller to judge.
            if (level == 0 || level < minPrecedence)
                return left;
            // Saved before next(), which overwrites m_op when it reads another operator.
            const quint8 op = m_op;
            next();
            // The right operand takes only tighter operators, which gives left association: in
            // 10-4-3 it stops at 4, the loop builds 10-4, then subtracts 3 to give 3.
            const Result right = binary(level + 1, depth + 1);
            if (failed())
                return Result();
            left = node(op, 1 + qMax(left.height, right.height), left.index, right.index);
        }
    }

    Result unary(int depth)
    {
        if (tooDeep(depth))
            return Result();
        switch (m_token) {
        case Token::Not: {
            next();
            // The operand is a unary expression only, so !n==0 means (!n)==0, which is 1 for n =
            // 5.
            const Result operand = unary(depth + 1);
            if (failed())
                return Result();
            return node(OpNot, operand.height + 1, operand.index);
        }
        case Token::Open: {
            next();
            Result inner = expression(depth + 1);
            if (failed())
                return Result();
            if (m_token != Token::Close)
                return fail(PluralForms::Status::Malformed);
            next();
            // Parentheses count as a level of nesting, as they do for the reader.
            if (++inner.height > PluralForms::maxNesting)
                return fail(PluralForms::Status::TooDeep);
            // No node is made for parentheses; only the height grows. A lone n has height 1, so 99
            // pairs around it are accepted and 100 are refused.
            return inner;
        }
        case Token::N:
            next();
            return node(OpN, 1);
        case Token::Number: {
            // Copied first because next() replaces m_number when another number follows.
            const quint64 number = m_number;
            next();
            return node(OpNumber, 1, 0, 0, 0, number);
        }
        default:
            return fail(PluralForms::Status::Malformed);
        }
    }

    QByteArrayView m_text;
    // Owned by the caller, and left holding a partial tree when parsing fails.
    std::vector<PluralForms::Node> &m_nodes;
    qsizetype m_pos = 0;
    Token m_token = Token::End;
    quint8 m_op = OpNumber;
    quint64 m_number = 0;
    PluralForms::Status m_failure = PluralForms::Status::Valid;
};
}

PluralForms::PluralForms()
{
    // n != 1
    m_nodes = {Node{OpN, 0, 0, 0, 0}, Node{OpNumber, 0, 0, 0, 1}, Node{OpNotEqual, 0, 1, 0, 0}};
    // The comparison at index 2 refers to nodes 0 and 1. It gives 0 for n = 1 and 1 for any other
    // n, while the count of 2 and the status Missing come from the member initialisers.
    m_root = 2;
}

PluralForms PluralForms::fromHeader(QByteArrayView text)
{
    PluralForms result;
    // This cannot match inside "nplurals=", where an 's' stands before the '='.
    const qsizetype plural = text.indexOf(QByteArrayView("plural="));
    qsizetype count = text.indexOf(QByteArrayView("nplurals="));
    if (plural < 0 || count < 0)
        return result;

    count += qsizetype(sizeof("nplurals=") - 1);
    while (count < text.size() && isCSpace(text[count]))
        ++count;
    quint64 forms = 0;
    bool digits = false;
    for (; count < text.size() && text[count] >= '0' && text[count] <= '9'; ++count) {
        digits = true;
        const quint64 digit = quint64(text[count] - '0');
        // strtoul stops at the largest value, as the runtime reads the count.
        forms = forms > (~quint64(0) - digit) / 10 ? ~quint64(0) : forms * 10 + digit;
    }
    // The count is judged before the expression, so a header with both wrong reports BadCount.
    if (!digits || forms == 0) {
        result.m_status = Status::BadCount;
        return result;
    }

    std::vector<Node> nodes;
    Status status = Status::Valid;
    // Parsed into a local vector so that a failed attempt leaves the default nodes of the result
    // untouched.
    const qint64 root = Parser(text.sliced(plural + qsizetype(sizeof("plural=") - 1)), nodes).parse(status);
    result.m_status = status;
    if (status == Status::Valid) {
        result.m_nodes = std::move(nodes);
        result.m_root = quint32(root);
        result.m_count = forms;
    }
    return result;
}

QString PluralForms::error() const
{
    switch (m_status) {
    case Status::Missing:
    case Status::Valid:
        return QString();
    case Status::BadCount:
        return QStringLiteral("nplurals in Plural-Forms is not a positive number");
    case Status::Malformed:
        return QStringLiteral("malformed plural expression in Plural-Forms");
    case Status::TooDeep:
        return QStringLiteral("plural expression in Plural-Forms nested too deeply");
    }
    return QString();
}

quint64 PluralForms::value(quint64 n, bool *dividedByZero) const
{
    bool divided = false;
    const quint64 result = evaluate(m_root, n, divided);
    // Written in both cases, so a flag left true by an earlier call is cleared.
    if (dividedByZero)
        *dividedByZero = divided;
    return result;
}

// The recursion is bounded by the tree's height, at most maxNesting.
quint64 PluralForms::evaluate(quint32 index, quint64 n, bool &dividedByZero) const
{
    const Node &node = m_nodes[index];
    switch (node.op) {
    case OpNumber:
        return node.number;
    case OpN:
        return n;
    case OpNot:
        return !evaluate(node.first, n, dividedByZero);
    case OpOr:
        // The C++ operators skip the right side when the left decides, and reduce the result to 0
        // or 1.
        return evaluate(node.first, n, dividedByZero) || evaluate(node.second, n, dividedByZero);
    case OpAnd:
        return evaluate(node.first, n, dividedByZero) && evaluate(node.second, n, dividedByZero);
    case OpCondition:
        // Only the chosen branch runs, so n ? 10 / n : 0 reports no division by zero for n = 0.
        return evaluate(node.first, n, dividedByZero) ? evaluate(node.second, n, dividedByZero)
                                                      : evaluate(node.third, n, dividedByZero);
    default:
        break;
    }
    // The remaining operators need both operands. The flag is only ever set during the walk, so a
    // zero division in either operand stays reported.
    const quint64 a = evaluate(node.first, n, dividedByZero);
    const quint64 b = evaluate(node.second, n, dividedByZero);
    switch (node.op) {
    case OpEqual: return a == b;
    case OpNotEqual: return a != b;
    case OpLess: return a < b;
    case OpGreater: return a > b;
    case OpLessEqual: return a <= b;
    case OpGreaterEqual: return a >= b;
    case OpPlus: return a + b;
    // Unsigned, so n - 1 for n = 0 wraps to the largest 64-bit value; form() turns such an
    // out-of-range result into form 0.
    case OpMinus: return a - b;
    case OpMultiply: return a * b;
    case OpDivide:
    case OpModulo:
        // Integer division by zero is undefined in C++, so the divisor is tested before either
        // operation.
        if (b == 0) {
            dividedByZero = true;
            return 0;
        }
        return node.op == OpDivide ? a / b : a % b;
    default:
        return 0;
    }
}

}
