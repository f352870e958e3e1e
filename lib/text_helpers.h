#pragma once
// Text and number helpers. Small pure routines for filling, cleaning and
// testing texts and numbers: no database, no message. Texts are UTF-8; widths and
// positions count characters, not bytes. Every routine returns a new value.
//
//   lib::CompletaZeros6("123")                     -> "000123"
//   lib::RemoveMascara("123.456.789-09")           -> "12345678909"
//   lib::PrimeiraLetraMaiuscula("MARIA DA SILVA")  -> "Maria da Silva"
//   lib::RemoveAcentos("Ação Índio")               -> "Acao Indio"
#include <cstdint>
#include <string>

namespace lib {

// Blanks added in front (AlinhaDireita) or at the end (AlinhaEsquerda) up to `largura`
// characters; a text as long as the width or longer comes back unchanged.
std::string AlinhaDireita(const std::string& texto, int largura);
std::string AlinhaEsquerda(const std::string& texto, int largura);

// "0" added in front up to the width; longer texts unchanged; "" gives all zeros.
std::string CompletaZeros2(const std::string& texto);
std::string CompletaZeros3(const std::string& texto);
std::string CompletaZeros6(const std::string& texto);  // document numbers, "000001"
std::string CompletaZeros9(const std::string& texto);  // fiscal document numbers
std::string CompletaZeros(const std::string& texto, int largura);

// The value cut, not rounded, to `decimais` places of its decimal text (with the
// system's decimal comma): TruncaDecimais(1.23456, 3) == 1.234.
double TruncaDecimais(double valor, int decimais);

// Without "*", ".", "-", "/", "\", "(" and ")"; blanks stay.
std::string RemoveMascara(const std::string& texto);
// Without "{", "}", "[", "]", "(" and ")".
std::string RemoveChavesColchetes(const std::string& texto);
// Without ">" and "<".
std::string RemoveSinaisMaiorMenor(const std::string& texto);
// Without any blank (the space character).
std::string RemoveEspacos(const std::string& texto);
// Without the leading "0" characters: "000120" -> "120", "000" -> "".
std::string RemoveZerosEsquerda(const std::string& texto);

// A typed search text inside a LIKE pattern matches itself: "\", "%" and "_" escaped with
// "\" (the server's default escape character). PadraoContem: anywhere ("%" around it);
// PadraoComeca: at the start ("%" after it).
std::string EscapaLike(const std::string& texto);
std::string PadraoContem(const std::string& texto);
std::string PadraoComeca(const std::string& texto);

// Capitalised word by word, the connecting words " da ", " de ", " do ", " das ",
// " dos ", " e " back to lower case: "joão DOS santos" -> "João dos Santos".
std::string PrimeiraLetraMaiuscula(const std::string& texto);
// "a" to "z" turned into "A" to "Z"; every other character (accented ones included)
// unchanged.
std::string ConverteMaiuscula(const std::string& texto);
// The letters of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ" replaced by their plain letters; other
// accented letters ("è", "ñ", "Ì") are left as they are.
std::string RemoveAcentos(const std::string& texto);

// True when every character is "0" to "9" (true for an empty text).
bool ContemSomenteNumeros(const std::string& texto);
// True when every character is "A" to "Z" (true for an empty text).
bool ContemSomenteLetrasMaiusculas(const std::string& texto);
// True when no single character of the text equals `caractere`.
bool NaoContemCaractere(const std::string& texto, const std::string& caractere);
bool NumeroPar(std::int64_t numero);

// The part between the first and the last occurrence of the delimiter: the whole text
// without any delimiter, empty text with exactly one. ExtraiEntreCaracteres(x, "\"")
// takes a value out of quotes.
std::string ExtraiEntreCaracteres(const std::string& texto, const std::string& delimitador);
// The digits of the text in their order.
std::string ExtraiNumeros(const std::string& texto);

}  // namespace lib
