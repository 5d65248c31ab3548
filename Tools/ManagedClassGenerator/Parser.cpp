#include "Tools/ManagedClassGenerator/Parser.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace mcg
{
namespace
{
enum class TokenKind
{
    kWord,
    kString,
    kNumber,
    kSymbol,
    kEnd,
};

struct Token
{
    TokenKind kind = TokenKind::kEnd;
    std::string text;
    int line = 0;
};

/// A fault in the text; carries its line.
struct ParseError : std::runtime_error
{
    ParseError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (std::isspace(static_cast<unsigned char>(c)))
            ++i;
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                line += text[i++] == '\n' ? 1 : 0;
            if (i + 1 >= text.size())
                throw ParseError(line, "unterminated comment");
            i += 2;
        }
        else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@')
        {
            size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                       text[i] == '.' || text[i] == '@' ||
                                       (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':')))
                i += text[i] == ':' ? 2 : 1;
            tokens.push_back({TokenKind::kWord, text.substr(start, i - start), line});
        }
        else if (c == ':' && i + 1 < text.size() && text[i + 1] == ':')
        {
            // A C++ name from the global namespace: "::a::b".
            size_t start = i;
            i += 2;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                       (text[i] == ':' && i + 1 < text.size() && text[i + 1] == ':')))
                i += text[i] == ':' ? 2 : 1;
            tokens.push_back({TokenKind::kWord, text.substr(start, i - start), line});
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        {
            size_t start = i++;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                                       (text[i] == '.' && i + 1 < text.size() &&
                                        std::isdigit(static_cast<unsigned char>(text[i + 1])))))
                ++i;
            tokens.push_back({TokenKind::kNumber, text.substr(start, i - start), line});
        }
        else if (c == '"')
        {
            size_t start = ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n')
                ++i;
            if (i >= text.size() || text[i] != '"')
                throw ParseError(line, "unterminated string");
            tokens.push_back({TokenKind::kString, text.substr(start, i - start), line});
            ++i;
        }
        else if (std::string("{}()[]<>;,=:").find(c) != std::string::npos)
        {
            tokens.push_back({TokenKind::kSymbol, std::string(1, c), line});
            ++i;
        }
        else
            throw ParseError(line, std::string("unexpected character '") + c + "'");
    }
    tokens.push_back({TokenKind::kEnd, "", line});
    return tokens;
}

class Parser
{
public:
    Parser(std::vector<Token> tokens, DeclarationFile& file) : m_Tokens(std::move(tokens)), m_File(file) {}

    void ParseFile()
    {
        while (Peek().kind != TokenKind::kEnd)
            ParseTopLevel("");
    }

private:
    const Token& Peek(size_t ahead = 0) const
    {
        const size_t index = std::min(m_Position + ahead, m_Tokens.size() - 1);
        return m_Tokens[index];
    }
    Token Next()
    {
        Token token = Peek();
        if (m_Position < m_Tokens.size() - 1)
            ++m_Position;
        return token;
    }
    bool IsSymbol(const char* symbol, size_t ahead = 0) const
    {
        return Peek(ahead).kind == TokenKind::kSymbol && Peek(ahead).text == symbol;
    }
    bool IsWord(const char* word) const { return Peek().kind == TokenKind::kWord && Peek().text == word; }
    bool Accept(const char* symbol)
    {
        if (!IsSymbol(symbol))
            return false;
        Next();
        return true;
    }
    void Expect(const char* symbol)
    {
        if (!Accept(symbol))
            throw ParseError(Peek().line, std::string("expected '") + symbol + "' before '" + Peek().text + "'");
    }
    std::string ExpectWord(const char* what)
    {
        if (Peek().kind != TokenKind::kWord)
            throw ParseError(Peek().line, std::string("expected ") + what + " before '" + Peek().text + "'");
        return Next().text;
    }
    std::string ExpectString()
    {
        if (Peek().kind != TokenKind::kString)
            throw ParseError(Peek().line, "expected a quoted text");
        return Next().text;
    }

    void ParseTopLevel(const std::string& nameSpace)
    {
        if (IsWord("image"))
        {
            Next();
            m_File.imageName = ExpectString();
            Expect(";");
        }
        else if (IsWord("include"))
        {
            Next();
            m_File.includes.push_back(ExpectString());
            Expect(";");
        }
        else if (IsWord("import"))
        {
            Next();
            m_File.imports.push_back(ExpectString());
            Expect(";");
        }
        else if (IsWord("cpp"))
        {
            Next();
            if (ExpectWord("'namespace'") != "namespace")
                throw ParseError(Peek().line, "expected 'cpp namespace name;'");
            m_File.cppNamespace = ExpectWord("a C++ namespace");
            Expect(";");
        }
        else if (IsWord("namespace"))
        {
            Next();
            const std::string name = ExpectWord("a namespace name");
            Expect("{");
            while (!Accept("}"))
            {
                if (Peek().kind == TokenKind::kEnd)
                    throw ParseError(Peek().line, "unterminated namespace " + name);
                ParseTopLevel(nameSpace.empty() ? name : nameSpace + "." + name);
            }
        }
        else if (IsWord("instantiate"))
        {
            Next();
            Instantiation instantiation;
            instantiation.line = Peek().line;
            instantiation.type = ParseType();
            instantiation.nameSpace = nameSpace;
            Expect(";");
            m_File.instantiations.push_back(std::move(instantiation));
        }
        else
            ParseType(nameSpace, "");
    }

    AttributeArg ParseAttributeArgument()
    {
        AttributeArg argument;
        const Token token = Peek();
        argument.text = token.text;
        if (token.kind == TokenKind::kString)
            argument.kind = AttributeArg::Kind::kString;
        else if (token.kind == TokenKind::kNumber)
        {
            const bool isFloat = token.text.find_first_of(".fFeE") != std::string::npos &&
                                 token.text.find_first_of("xX") == std::string::npos;
            argument.kind = isFloat ? AttributeArg::Kind::kFloat : AttributeArg::Kind::kInteger;
            if (isFloat && (token.text.back() == 'f' || token.text.back() == 'F'))
                argument.text.pop_back();
        }
        else if (token.kind == TokenKind::kWord && (token.text == "true" || token.text == "false"))
            argument.kind = AttributeArg::Kind::kBoolean;
        else if (token.kind == TokenKind::kWord && token.text == "null")
            argument.kind = AttributeArg::Kind::kNull;
        else if (token.kind == TokenKind::kWord && token.text == "typeof")
        {
            Next();
            Expect("(");
            argument.kind = AttributeArg::Kind::kType;
            argument.type = ParseType();
            argument.text = argument.type.name;
            Expect(")");
            return argument;
        }
        else if (token.kind != TokenKind::kWord)
            throw ParseError(token.line, "expected an attribute argument before '" + token.text + "'");
        Next();
        return argument;
    }

    std::vector<AttributeUse> ParseAttributes()
    {
        std::vector<AttributeUse> attributes;
        while (Accept("["))
        {
            do
            {
                AttributeUse use;
                use.line = Peek().line;
                use.name = ExpectWord("an attribute name");
                if (Accept("(") && !Accept(")"))
                {
                    do
                        use.arguments.push_back(ParseAttributeArgument());
                    while (Accept(","));
                    Expect(")");
                    use.argument = use.arguments.front().text;
                }
                attributes.push_back(use);
            } while (Accept(","));
            Expect("]");
        }
        return attributes;
    }

    Modifiers ParseModifiers()
    {
        Modifiers m;
        for (;;)
        {
            const std::string& word = Peek().text;
            if (Peek().kind != TokenKind::kWord)
                break;
            bool* flag = word == "public"      ? &m.isPublic
                         : word == "private"   ? &m.isPrivate
                         : word == "protected" ? &m.isProtected
                         : word == "internal"  ? &m.isInternal
                         : word == "static"    ? &m.isStatic
                         : word == "abstract"  ? &m.isAbstract
                         : word == "virtual"   ? &m.isVirtual
                         : word == "override"  ? &m.isOverride
                         : word == "sealed"    ? &m.isSealed
                         : word == "new"       ? &m.isNew
                         : word == "extern"    ? &m.isExtern
                         : word == "readonly"  ? &m.isReadonly
                         : word == "const"     ? &m.isConst
                                               : nullptr;
            if (flag == nullptr)
                break;
            if (*flag)
                throw ParseError(Peek().line, "the modifier " + word + " is given twice");
            *flag = true;
            Next();
        }
        return m;
    }

    TypeRef ParseType()
    {
        TypeRef type;
        type.line = Peek().line;
        if (IsWord("out") || IsWord("ref"))
        {
            Next();
            type.byRef = true;
        }
        type.name = ExpectWord("a type");
        if (Accept("<"))
        {
            do
                type.arguments.push_back(ParseType());
            while (Accept(","));
            Expect(">");
        }
        while (IsSymbol("[") && IsSymbol("]", 1))
        {
            Next();
            Next();
            ++type.arrayDepth;
        }
        return type;
    }

    std::vector<Parameter> ParseParameters()
    {
        std::vector<Parameter> parameters;
        Expect("(");
        if (Accept(")"))
            return parameters;
        do
        {
            Parameter parameter;
            parameter.type = ParseType();
            parameter.name = ExpectWord("a parameter name");
            parameters.push_back(std::move(parameter));
        } while (Accept(","));
        Expect(")");
        return parameters;
    }

    std::string ParseBinding()
    {
        if (!Accept("="))
            return std::string();
        return ExpectWord("the C++ function the method binds to");
    }

    void ParseType(const std::string& nameSpace, const std::string& outer)
    {
        TypeDecl type;
        type.attributes = ParseAttributes();
        type.modifiers = ParseModifiers();
        type.line = Peek().line;
        type.nameSpace = nameSpace;
        type.outer = outer;
        const std::string keyword = ExpectWord("class, struct, interface, enum or delegate");
        if (keyword == "delegate")
        {
            type.kind = TypeKind::kDelegate;
            type.delegateSignature.returnType = ParseType();
            type.name = ExpectWord("a delegate name");
            ParseGenericParameters(type);
            type.delegateSignature.name = "Invoke";
            type.delegateSignature.parameters = ParseParameters();
            Expect(";");
            m_File.types.push_back(std::move(type));
            return;
        }
        if (keyword == "class")
            type.kind = TypeKind::kClass;
        else if (keyword == "struct")
            type.kind = TypeKind::kStruct;
        else if (keyword == "interface")
            type.kind = TypeKind::kInterface;
        else if (keyword == "enum")
            type.kind = TypeKind::kEnum;
        else
            throw ParseError(type.line, "expected class, struct, interface, enum or delegate, not '" + keyword + "'");
        type.name = ExpectWord("a type name");
        if (type.kind != TypeKind::kEnum)
            ParseGenericParameters(type);
        if (Accept(":"))
        {
            if (type.kind == TypeKind::kEnum)
                type.enumUnderlying = ParseType();
            else
                do
                    type.bases.push_back(ParseType());
                while (Accept(","));
        }
        if (type.kind == TypeKind::kEnum && type.enumUnderlying.name.empty())
            type.enumUnderlying.name = "int";
        Expect("{");
        if (type.kind == TypeKind::kEnum)
            ParseEnumValues(type);
        else
            ParseMembers(type);
        Accept(";");
        m_File.types.push_back(std::move(type));
    }

    /// `<T0, T1>` after a type's name, when given.
    void ParseGenericParameters(TypeDecl& type)
    {
        if (!Accept("<"))
            return;
        do
            type.genericParameters.push_back(ExpectWord("a type parameter"));
        while (Accept(","));
        Expect(">");
    }

    void ParseEnumValues(TypeDecl& type)
    {
        int64_t next = 0;
        while (!Accept("}"))
        {
            EnumValue value;
            value.name = ExpectWord("an enumeration value");
            if (Accept("="))
            {
                if (Peek().kind != TokenKind::kNumber)
                    throw ParseError(Peek().line, "expected a number");
                next = std::strtoll(Next().text.c_str(), nullptr, 0);
            }
            value.value = next++;
            type.enumValues.push_back(value);
            if (!Accept(","))
            {
                Expect("}");
                break;
            }
        }
    }

    void ParseMembers(TypeDecl& type)
    {
        while (!Accept("}"))
        {
            if (Peek().kind == TokenKind::kEnd)
                throw ParseError(Peek().line, "unterminated type " + type.name);
            // A nested type?
            size_t look = m_Position;
            std::vector<AttributeUse> attributes = ParseAttributes();
            Modifiers modifiers = ParseModifiers();
            if (IsWord("class") || IsWord("struct") || IsWord("interface") || IsWord("enum") || IsWord("delegate"))
            {
                m_Position = look;
                ParseType(type.nameSpace, type.name);
                continue;
            }
            const int line = Peek().line;
            // Constructors: Name( ... ) with the type's own name.
            if (Peek().kind == TokenKind::kWord && Peek().text == type.name && IsSymbol("(", 1))
            {
                Next();
                MethodDecl method;
                method.attributes = std::move(attributes);
                method.modifiers = modifiers;
                method.kind = modifiers.isStatic ? MethodKind::kStaticConstructor : MethodKind::kConstructor;
                method.name = modifiers.isStatic ? ".cctor" : ".ctor";
                method.returnType.name = "void";
                method.parameters = ParseParameters();
                method.binding = ParseBinding();
                method.line = line;
                Expect(";");
                type.methods.push_back(std::move(method));
                continue;
            }
            TypeRef memberType = ParseType();
            const std::string name = ExpectWord("a member name");
            bool genericMethod = false;
            if (Accept("<"))
            {
                do
                    ExpectWord("a type parameter");
                while (Accept(","));
                Expect(">");
                genericMethod = true;
            }
            if (IsSymbol("("))
            {
                MethodDecl method;
                method.genericDefinition = genericMethod;
                method.attributes = std::move(attributes);
                method.modifiers = modifiers;
                method.returnType = memberType;
                method.name = name;
                method.parameters = ParseParameters();
                method.binding = ParseBinding();
                method.line = line;
                Expect(";");
                type.methods.push_back(std::move(method));
            }
            else
            {
                FieldDecl field;
                field.attributes = std::move(attributes);
                field.modifiers = modifiers;
                field.type = memberType;
                field.name = name;
                field.line = line;
                Expect(";");
                type.fields.push_back(std::move(field));
            }
        }
    }

    std::vector<Token> m_Tokens;
    size_t m_Position = 0;
    DeclarationFile& m_File;
};
} // namespace

bool ParseDeclarations(const std::string& path, const std::string& text, DeclarationFile& file, std::string& error)
{
    file.path = path;
    try
    {
        Parser parser(Tokenize(text), file);
        parser.ParseFile();
    }
    catch (const ParseError& fault)
    {
        error = path + ":" + std::to_string(fault.line) + ": " + fault.what();
        return false;
    }
    return true;
}
} // namespace mcg
