/*
 * Checks documents by recomputing their check digits. The public Validar functions return an empty
 * text for a valid document and a message otherwise, after removing the mask and testing the
 * length. ValidarIE picks a routine by state; these routines take bare digits and mostly share
 * somaPonderada and dvModulo11, differing in weights, fixed starts and the treatment of remainders
 * 0 and 1. ValidarGTIN tests the check digit, while ValidarPrefixoGTIN looks only at the prefix,
 * so a caller who wants both has to call both.
 */
#include "fiscal/util/ValidadorDocumento.h"

#include <vector>

#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// Meaningful only for 0 to 9, so callers filter the text beforehand.
int digito(char c) { return c - '0'; }

// Sum of the digits times the weights, aligned on the left.
int somaPonderada(std::string_view d, const std::vector<int>& pesos) {
  // Stops at the shorter of the two lists. Callers pass the whole number, and the weight list
  // decides how many leading digits count, which keeps the check digit out of its own sum.
  int soma = 0;
  for (std::size_t i = 0; i < pesos.size() && i < d.size(); ++i) soma += digito(d[i]) * pesos[i];
  return soma;
}

// The usual modulo 11 digit: 0 when the remainder is 0 or 1, else 11 - remainder.
int dvModulo11(int soma) {
  int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// Both ends are included: from 9 to 2 gives eight weights.
std::vector<int> pesosDecrescentes(int de, int ate) {
  std::vector<int> p;
  for (int w = de; w >= ate; --w) p.push_back(w);
  return p;
}

bool umDigitoRepetido(std::string_view d) {
  return !d.empty() && d.find_first_not_of(d[0]) == std::string_view::npos;
}

bool soMascara(std::string_view s, std::string_view permitidos) {
  for (char c : s)
    if (!(c >= '0' && c <= '9') && permitidos.find(c) == std::string_view::npos) return false;
  return true;
}

const char* const kIEInvalida = "Inscrição Estadual inválida";

// ---- state registrations -------------------------------------------------------------

// 9 digits, modulo 11 with weights 9..2 (CE, ES, PB, PI, SC, SE and, with a fixed start,
// MA, PA, MS).
bool ie9Padrao(const std::string& d) {
  // The eight weights cover the first eight digits and the ninth is the check digit. The size is
  // tested first so that d[8] exists.
  return d.size() == 9 && digito(d[8]) == dvModulo11(somaPonderada(d, pesosDecrescentes(9, 2)));
}

bool ieAC(const std::string& d) {
  if (d.size() != 13 || d.compare(0, 2, "01") != 0) return false;
  // Eleven weights cover the digits before the first check digit. The second list has twelve, so
  // it takes in the first check digit as well and the two depend on each other.
  int dv1 = dvModulo11(somaPonderada(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  int dv2 = dvModulo11(somaPonderada(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return digito(d[11]) == dv1 && digito(d[12]) == dv2;
}

bool ieAL(const std::string& d) {
  if (d.size() != 9 || d.compare(0, 2, "24") != 0) return false;
  if (std::string_view("03578").find(d[2]) == std::string_view::npos) return false;
  // Multiplying by 10 before the modulo gives 11 minus the remainder directly. A sum leaving 3
  // gives 30 % 11 = 8, and a sum leaving 1 gives 10, which becomes 0.
  int dv = (somaPonderada(d, pesosDecrescentes(9, 2)) * 10) % 11;
  if (dv == 10) dv = 0;
  return digito(d[8]) == dv;
}

bool ieAP(const std::string& d) {
  if (d.size() != 9 || d.compare(0, 2, "03") != 0) return false;
  long numero = std::stol(d.substr(0, 8));
  int p = 0, dd = 0;
  // The number's range sets a constant added to the sum and the digit used when the result is 11.
  // Numbers outside both ranges use 0 for each.
  if (numero >= 3000001 && numero <= 3017000) {
    p = 5;
  } else if (numero >= 3017001 && numero <= 3019022) {
    p = 9;
    dd = 1;
  }
  // Lies between 1 and 11, so the two values that are not a single digit are settled next: 10
  // becomes 0 and 11 becomes `dd`.
  int dv = 11 - (p + somaPonderada(d, pesosDecrescentes(9, 2))) % 11;
  if (dv == 10) dv = 0;
  else if (dv == 11) dv = dd;
  return digito(d[8]) == dv;
}

bool ieAM(const std::string& d) {
  if (d.size() != 9) return false;
  int soma = somaPonderada(d, pesosDecrescentes(9, 2));
  // A sum below 11 is subtracted directly. A sum of 0 then gives 11, which no digit matches, so a
  // number of zeros alone is refused.
  int dv = soma < 11 ? 11 - soma : dvModulo11(soma);
  return digito(d[8]) == dv;
}

int dvBA(std::string_view base, bool modulo10) {
  int soma = 0;
  // The first weight depends on the length so that the last digit weighs 2: six digits run from 7
  // to 2, seven from 8 to 2.
  int peso = static_cast<int>(base.size()) + 1;
  for (char c : base) soma += digito(c) * peso--;
  if (modulo10) {
    int r = soma % 10;
    return r == 0 ? 0 : 10 - r;
  }
  return dvModulo11(soma);
}

bool ieBA(const std::string& d) {
  if (d.size() != 8 && d.size() != 9) return false;
  const std::size_t n = d.size() - 2;  // digits before the two check digits
  // The digit that selects modulo 10 or 11 is the first of an 8-digit number but the second of a
  // 9-digit one.
  char ref = d.size() == 8 ? d[0] : d[1];
  bool modulo10 = std::string_view("0123458").find(ref) != std::string_view::npos;
  // The second check digit comes first, then the first one over the base and it.
  std::string base = d.substr(0, n);
  // For 12345663 the base 123456 sums to 77, so modulo 10 gives 3. The base followed by 3 sums to
  // 104 and gives 6, and the number ends in 6 and 3.
  int dv2 = dvBA(base, modulo10);
  int dv1 = dvBA(base + static_cast<char>('0' + dv2), modulo10);
  return digito(d[n]) == dv1 && digito(d[n + 1]) == dv2;
}

bool ieDF(const std::string& d) {
  if (d.size() != 13 || d.compare(0, 2, "07") != 0) return false;
  int dv1 = dvModulo11(somaPonderada(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  int dv2 = dvModulo11(somaPonderada(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return digito(d[11]) == dv1 && digito(d[12]) == dv2;
}

bool ieGO(const std::string& d) {
  if (d.size() != 9) return false;
  int inicio = std::stoi(d.substr(0, 2));
  if (!(inicio == 10 || inicio == 11 || inicio == 15 || (inicio >= 20 && inicio <= 29)))
    return false;
  // This one number is accepted with either check digit, so it has to be settled before the
  // general rule.
  if (d.substr(0, 8) == "11094402") return d[8] == '0' || d[8] == '1';
  int r = somaPonderada(d, pesosDecrescentes(9, 2)) % 11;
  long numero = std::stol(d.substr(0, 8));
  int dv;
  if (r == 0) dv = 0;
  else if (r == 1) dv = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
  else dv = 11 - r;
  return digito(d[8]) == dv;
}

bool ieMG(const std::string& d) {
  if (d.size() != 13) return false;
  // First digit: the municipality code, a 0, then the rest, weights 1 and 2 in turn,
  // adding the digits of each product.
  std::string comZero = d.substr(0, 3) + "0" + d.substr(3, 8);
  int soma = 0;
  for (std::size_t i = 0; i < comZero.size(); ++i) {
    int p = digito(comZero[i]) * (i % 2 == 0 ? 1 : 2);
    // A product such as 8 * 2 = 16 counts as 1 + 6 = 7.
    soma += p / 10 + p % 10;
  }
  // The outer modulo turns 10 into 0 when the sum is a multiple of 10.
  int dv1 = (10 - soma % 10) % 10;
  int dv2 = dvModulo11(somaPonderada(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return digito(d[11]) == dv1 && digito(d[12]) == dv2;
}

bool ieMT(const std::string& d) {
  if (d.size() > 11 || d.size() < 9) return false;
  // Shorter forms are filled with zeros on the left. The zeros add nothing to the sum but line the
  // digits up with the weights.
  std::string n = PreencherEsquerda(d, 11);
  return digito(n[10]) == dvModulo11(somaPonderada(n, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool iePE(const std::string& d) {
  if (d.size() == 9) {
    // Seven weights for the first check digit, then eight for the second, which includes the
    // first.
    int dv1 = dvModulo11(somaPonderada(d, pesosDecrescentes(8, 2)));
    int dv2 = dvModulo11(somaPonderada(d, pesosDecrescentes(9, 2)));
    return digito(d[7]) == dv1 && digito(d[8]) == dv2;
  }
  if (d.size() == 14) {
    int dv = 11 - somaPonderada(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // The subtraction gives 1 to 11, so 10 becomes 0 and 11 becomes 1, unlike dvModulo11, which
    // gives 0 for both.
    if (dv > 9) dv -= 10;
    return digito(d[13]) == dv;
  }
  return false;
}

bool iePR(const std::string& d) {
  if (d.size() != 10) return false;
  // Weights restart at 7 here rather than 9. The second list is one longer and takes in the first
  // check digit.
  int dv1 = dvModulo11(somaPonderada(d, {3, 2, 7, 6, 5, 4, 3, 2}));
  int dv2 = dvModulo11(somaPonderada(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
  return digito(d[8]) == dv1 && digito(d[9]) == dv2;
}

bool ieRJ(const std::string& d) {
  return d.size() == 8 && digito(d[7]) == dvModulo11(somaPonderada(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool ieRN(const std::string& d) {
  if ((d.size() != 9 && d.size() != 10) || d.compare(0, 2, "20") != 0) return false;
  // The first weight equals the length, 9 or 10, so the digit before the check digit weighs 2 in
  // both forms.
  int soma = somaPonderada(d, pesosDecrescentes(static_cast<int>(d.size()), 2));
  int dv = (soma * 10) % 11;
  if (dv == 10) dv = 0;
  return digito(d.back()) == dv;
}

bool ieRO(const std::string& d) {
  if (d.size() == 14) {
    int dv = 11 - somaPonderada(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (dv >= 10) dv -= 10;
    return digito(d[13]) == dv;
  }
  if (d.size() == 9) {  // older form: municipality (3) + number (5) + digit
    // The municipality's three digits stay out of the sum; only the five digits of the number are
    // weighted.
    int dv = 11 - somaPonderada(d.substr(3), {6, 5, 4, 3, 2}) % 11;
    if (dv >= 10) dv -= 10;
    return digito(d[8]) == dv;
  }
  return false;
}

bool ieRR(const std::string& d) {
  if (d.size() != 9 || d.compare(0, 2, "24") != 0) return false;
  // Weights rise from left to right and the remainder of 9 is itself the digit, so a final 9
  // cannot be valid.
  return digito(d[8]) == somaPonderada(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool ieRS(const std::string& d) {
  if (d.size() != 10) return false;
  int dv = 11 - somaPonderada(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  // Both 10 and 11 become 0, which is the same outcome as dvModulo11.
  if (dv >= 10) dv = 0;
  return digito(d[9]) == dv;
}

// SP: 12 digits, or a rural producer "P" + 12 digits (check digit at the ninth).
bool ieSP(std::string_view texto) {
  const bool produtor = !texto.empty() && (texto[0] == 'P' || texto[0] == 'p');
  std::string d = SomenteNumeros(texto);
  // Takes the last digit of the remainder: a sum of 164 leaves 10 and gives 0.
  auto dvSP = [](int soma) { return (soma % 11) % 10; };
  if (produtor) {
    // In this form only the ninth digit is checked; the three after it are free.
    return d.size() == 12 && digito(d[8]) == dvSP(somaPonderada(d, {1, 3, 4, 5, 6, 7, 8, 10}));
  }
  if (d.size() != 12) return false;
  return digito(d[8]) == dvSP(somaPonderada(d, {1, 3, 4, 5, 6, 7, 8, 10})) &&
         digito(d[11]) == dvSP(somaPonderada(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ieTO(const std::string& d) {
  if (d.size() == 9) return ie9Padrao(d);
  if (d.size() != 11) return false;
  std::string tipo = d.substr(2, 2);
  if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
  // The two type digits are left out before weighting, which brings the number to the 9-digit
  // layout with its check digit at offset 8.
  std::string semTipo = d.substr(0, 2) + d.substr(4);
  return digito(semTipo[8]) == dvModulo11(somaPonderada(semTipo, pesosDecrescentes(9, 2)));
}

// Passes when the number begins with one of the two-digit starts and also meets the 9-digit rule,
// which tests the length.
bool ieComInicio(const std::string& d, std::initializer_list<const char*> inicios) {
  for (const char* i : inicios)
    if (d.compare(0, 2, i) == 0) return ie9Padrao(d);
  return false;
}

// GS1 company prefixes (first three digits of the 13-digit form) that GS1 has assigned.
struct Faixa {
  int de, ate;
};
const Faixa kPrefixosGS1[] = {
    {0, 19},    {30, 39},   {60, 139},  {200, 299}, {300, 379}, {380, 380}, {383, 383},
    {385, 385}, {387, 387}, {389, 390}, {400, 440}, {450, 459}, {460, 469}, {470, 471},
    {474, 489}, {490, 499}, {500, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 539},
    {540, 549}, {560, 560}, {569, 569}, {570, 579}, {590, 590}, {594, 594}, {599, 601},
    {603, 604}, {608, 609}, {611, 611}, {613, 613}, {615, 616}, {618, 619}, {621, 631},
    {640, 649}, {680, 681}, {690, 699}, {700, 709}, {729, 729}, {730, 746}, {750, 750},
    {754, 755}, {759, 759}, {760, 771}, {773, 773}, {775, 775}, {777, 780}, {784, 784},
    {786, 786}, {789, 790}, {800, 839}, {840, 850}, {858, 860}, {865, 865}, {867, 869},
    {870, 881}, {883, 885}, {888, 888}, {890, 890}, {893, 894}, {896, 896}, {899, 919},
    {930, 949}, {950, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 984}, {990, 999}};

}  // namespace

// Digits give 0 to 9 and capital letters follow their ASCII code, from A = 17 to Z = 42. Lower
// case has to be raised beforehand, as the callers' loops do.
int ValorPosicaoDocumento(char c) { return static_cast<unsigned char>(c) - '0'; }

std::string DocumentoSemMascara(std::string_view documento) {
  std::string r;
  r.reserve(documento.size());
  for (char c : documento) {
    // Raised before the filter, which keeps only digits and capital letters; everything else is
    // dropped without an error.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) r += c;
  }
  return r;
}

std::string ValidarCNPJ(std::string_view cnpj) {
  const std::string t = Trim(cnpj);
  std::string d;
  for (char c : t) {
    if (c == '.' || c == '/' || c == '-') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // typed in lower case
    const bool letra = c >= 'A' && c <= 'Z';
    if (!(c >= '0' && c <= '9') && !letra) return "CNPJ com caracteres inválidos";
    // `d` holds the characters kept so far, so this refuses a letter in either of the two check
    // digit positions, 13 and 14.
    if (letra && d.size() >= 12) return "CNPJ inválido: dígito verificador";
    d += c;
  }
  if (d.size() != 14) return "CNPJ deve ter 14 dígitos";
  // Refused before the sums because fourteen zeros would satisfy both check digits.
  if (umDigitoRepetido(d)) return "CNPJ inválido";
  auto dv = [&](const std::vector<int>& pesos) {
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i) soma += ValorPosicaoDocumento(d[i]) * pesos[i];
    return dvModulo11(soma);
  };
  // For 11222333000181 the first sum is 102, remainder 3, digit 8. The second, which includes that
  // 8, is 120, remainder 10, digit 1.
  const int dv1 = dv({5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  const int dv2 = dv({6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  if (digito(d[12]) != dv1 || digito(d[13]) != dv2) return "CNPJ inválido: dígito verificador";
  return "";
}

std::string ValidarCPF(std::string_view cpf) {
  std::string t = Trim(cpf);
  if (!soMascara(t, ".-")) return "CPF com caracteres inválidos";
  std::string d = SomenteNumeros(t);
  if (d.size() != 11) return "CPF deve ter 11 dígitos";
  // Such numbers can satisfy the arithmetic: for 11111111111 the sums 54 and 65 both leave 10 and
  // give the digit 1.
  if (umDigitoRepetido(d)) return "CPF inválido";
  // Nine weights from 10 to 2 for the first digit, then ten from 11 to 2 so that the second covers
  // the first as well.
  int dv1 = dvModulo11(somaPonderada(d, pesosDecrescentes(10, 2)));
  int dv2 = dvModulo11(somaPonderada(d, pesosDecrescentes(11, 2)));
  if (digito(d[9]) != dv1 || digito(d[10]) != dv2) return "CPF inválido: dígito verificador";
  return "";
}

std::string ValidarIE(std::string_view ie, std::string_view uf) {
  std::string t = Trim(ie);
  // Accepted in any letter case and before the state is looked at, so the state does not matter
  // for an exempt taxpayer.
  if (SameTextAscii(t, "ISENTO")) return "";
  const std::string sigla = UpperAscii(Trim(uf));
  // Handled before the mask test, which would refuse the leading "P" of a rural producer.
  if (sigla == "SP") return ieSP(t) ? "" : kIEInvalida;
  if (!soMascara(t, "./- ")) return "Inscrição Estadual com caracteres inválidos";
  const std::string d = SomenteNumeros(t);
  if (d.empty()) return "Inscrição Estadual não informada";
  bool ok = false;
  // Each routine tests the length itself, so a number of the wrong size ends as false. A state
  // that is not in the chain returns its own message instead.
  if (sigla == "AC") ok = ieAC(d);
  else if (sigla == "AL") ok = ieAL(d);
  else if (sigla == "AP") ok = ieAP(d);
  else if (sigla == "AM") ok = ieAM(d);
  else if (sigla == "BA") ok = ieBA(d);
  else if (sigla == "CE" || sigla == "ES" || sigla == "PB" || sigla == "PI" || sigla == "SC" ||
           sigla == "SE")
    ok = ie9Padrao(d);
  else if (sigla == "DF") ok = ieDF(d);
  else if (sigla == "GO") ok = ieGO(d);
  else if (sigla == "MA") ok = ieComInicio(d, {"12"});
  else if (sigla == "MG") ok = ieMG(d);
  else if (sigla == "MS") ok = ieComInicio(d, {"28", "50"});
  else if (sigla == "MT") ok = ieMT(d);
  else if (sigla == "PA") ok = ieComInicio(d, {"15"});
  else if (sigla == "PE") ok = iePE(d);
  else if (sigla == "PR") ok = iePR(d);
  else if (sigla == "RJ") ok = ieRJ(d);
  else if (sigla == "RN") ok = ieRN(d);
  else if (sigla == "RO") ok = ieRO(d);
  else if (sigla == "RR") ok = ieRR(d);
  else if (sigla == "RS") ok = ieRS(d);
  else if (sigla == "TO") ok = ieTO(d);
  else return "UF inválida: " + sigla;
  return ok ? "" : kIEInvalida;
}

std::string ValidarGTIN(std::string_view gtin) {
  std::string d = Trim(gtin);
  // SoDigitos is true for an empty text, so emptiness needs its own test.
  if (d.empty() || !SoDigitos(d)) return "GTIN com caracteres inválidos";
  if (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14)
    return "GTIN deve ter 8, 12, 13 ou 14 dígitos";
  int soma = 0;
  int peso = 3;  // the digit next to the check digit weighs 3
  // Starts at the digit before the check digit and goes left, so one loop serves all four lengths.
  // For 12345670 the sum is 21+6+15+4+9+2+3 = 60 and the check digit is 0.
  for (std::size_t i = d.size() - 1; i-- > 0;) {
    soma += digito(d[i]) * peso;
    peso = peso == 3 ? 1 : 3;
  }
  if (digito(d.back()) != (10 - soma % 10) % 10) return "GTIN inválido: dígito verificador";
  return "";
}

std::string ValidarPrefixoGTIN(std::string_view gtin) {
  std::string d = Trim(gtin);
  // At least eight digits also guarantees the three that the prefix needs. The check digit is not
  // examined here.
  if (d.size() < 8 || !SoDigitos(d)) return "GTIN com caracteres inválidos";
  // Brings the number to its 13-digit form: 14 digits lose the first, 12 gain a 0, so 012345678905
  // has prefix 001. Other lengths are read as they stand.
  std::string treze = d.size() == 14 ? d.substr(1) : d.size() == 12 ? "0" + d : d;
  int prefixo = std::stoi(treze.substr(0, 3));
  for (const auto& f : kPrefixosGS1)
    if (prefixo >= f.de && prefixo <= f.ate) return "";
  return "Prefixo do GTIN inválido";
}

}  // namespace fiscal
