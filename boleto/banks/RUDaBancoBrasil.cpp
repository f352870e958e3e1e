/*
 * Derives the nosso número, its check digit, the barcode and the printed title fields for Banco do
 * Brasil, with the length of the trimmed agreement selecting the rule. FormatarNossoNumero first
 * calls CalcularTamMaximoNossoNumero, which throws on an unusable agreement or an empty carteira,
 * and then joins agreement and title number. The check digit, the printed number and the barcode
 * all start from that result. API mode swaps in a 20-character number, which the barcode shortens
 * again, and prints agency and account without their digits. The two remittance counters kept here
 * must be zero before a new CNAB 240 batch begins.
 */
#include "boleto/banks/RUDaBancoBrasil.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoBrasil::TRUDaBancoBrasil(TRUDaBanco& owner) : TRUDaBancoRetornoConvenio400(owner) {
  Numero = 1;
  Digito = 9;
  Nome = "Banco do Brasil";
  TamanhoMaximoNossoNum = 0;
  TamanhoAgencia = 4;
  TamanhoConta = 12;
  TamanhoCarteira = 2;
  CodigosMoraAceitos = "123";
  fQtMsg = 0;
}

void TRUDaBancoBrasil::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  // Leftover values would carry the previous batch's segment S count and sequence into the next
  // file.
  fQtMsg = 0;
  fSequencialLote = 0;
}

std::string TRUDaBancoBrasil::Convenio() const { return Trim(Cedente().Convenio); }

bool TRUDaBancoBrasil::EhAPI() const {
  return RUDaBanco().TipoCobranca() == TRUDaTipoCobranca::cobBancoDoBrasilAPI;
}

void TRUDaBancoBrasil::EhObrigatorioAgenciaDV() {
  // API titles print agency and account without their digits, so the base class check is skipped
  // for them.
  if (!EhAPI()) TRUDaBancoClass::EhObrigatorioAgenciaDV();
}

void TRUDaBancoBrasil::EhObrigatorioContaDV() {
  if (!EhAPI()) TRUDaBancoClass::EhObrigatorioContaDV();
}

namespace {
// The text without the blanks around it, as Trim gives it, and its length in characters:
// asked for every nosso número set or written, without a copy.
std::string_view aparado(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string_view(s).substr(b, e - b);
}
// Pure ASCII text has one byte per character, so its size is enough; for other text the two can
// differ and Len has to count.
std::size_t caracteres(std::string_view v) { return SoASCII(v.data(), v.size()) ? v.size() : Len(std::string(v)); }
}  // namespace

int TRUDaBancoBrasil::CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string& nossoNumero,
                                                   const std::string&) {
  // The assignor's agreement decides here; the unnamed third argument is ignored.
  const std::string_view convenio = aparado(Cedente().Convenio);
  if (convenio.empty()) throw ERUDaBoletoException(Nome + " requer que o Convênio do Cedente " + "seja informado.");
  if (carteira.empty())
    throw ERUDaBoletoException(Nome + " requer que a carteira seja " + "informada antes do Nosso Número.");
  const std::string_view c = aparado(carteira);
  const std::size_t L = caracteres(convenio);
  // Tested before the plain length rules: a six-digit agreement with carteira 18 gives 17 for an
  // 11-character number but 5 for a 5-character one.
  if (caracteres(aparado(nossoNumero)) > 10 &&
      ((L == 6 && (c == "16" || c == "18")) || (L == 7 && (c == "17" || c == "18"))))
    return 17;
  if (L <= 4) return 7;
  if (L == 5) return 5;
  if (L == 6) return (c == "12" || c == "15" || c == "17" || c == "18") ? 5 : 11;
  if (L == 7) return 10;
  // The bank's agreements have at most seven digits: a longer one has no nosso-número
  // rule and would give a barcode of the wrong length.
  throw ERUDaBoletoException(Nome + " não tem regra de Nosso Número para convênio de " + std::to_string(L) +
                             " dígitos: o convênio tem no máximo 7 dígitos.");
}

std::string TRUDaBancoBrasil::FormatarNossoNumero(const TRUDaTitulo& t) {
  const std::string conv = Convenio();
  const std::string& num = t.NossoNumero();
  const std::string& carteira = t.Carteira();
  const int tam = CalcularTamMaximoNossoNumero(carteira, num, "");
  const std::size_t L = Len(conv);
  std::string r;
  // Number 42 gives 12340000042 under agreement 1234 and 12345600042 under 123456. The seven-digit
  // branch does not pad, so the number must already have its ten digits.
  if ((carteira == "16" || carteira == "18") && L == 6 && tam == 17)
    r = PadLeft(num, 17, '0');
  else if (L <= 4)
    r = PadLeft(conv, 4, '0') + PadLeft(num, 7, '0');
  else if (L <= 6)
    // An 11-digit number of a 6-digit agreement is the whole nosso número as the
    // bank returns it (agreement + sequence): its last five digits are the sequence.
    r = PadLeft(conv, 6, '0') + PadLeft(Right(num, 5), 5, '0');
  else if (L == 7)
    r = conv + Right(num, 10);
  else
    r = num;
  // Replaces the result above: agreement 1234567 and number 0000000042 give 00012345670000000042.
  if (EhAPI()) r = "000" + PadLeft(conv, 7, '0') + PadLeft(num, 10, ' ');
  return r;
}

std::string TRUDaBancoBrasil::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  return DigitoDoNossoNumero(FormatarNossoNumero(t));
}

std::string TRUDaBancoBrasil::DigitoDoNossoNumero(const std::string& formatado) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorInicial = 9;
  Modulo.MultiplicadorFinal = 2;
  Modulo.Documento = formatado;
  Modulo.Calcular();
  // The digit is the weighted sum modulo 11 itself, not its complement: a sum of 118 gives 8,
  // while 120 leaves 10, written as X.
  const int resto = Modulo.SomaDigitos % 11;
  return resto < 10 ? std::to_string(resto) : "X";
}

std::string TRUDaBancoBrasil::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::size_t L = Len(Convenio());
  const int tam = CalcularTamMaximoNossoNumero(t.Carteira(), Digits(t.NossoNumero()), "");
  if ((L == 6 && tam == 17) || L == 7 || EhAPI()) return FormatarNossoNumero(t);
  return FormatarNossoNumero(t) + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoBrasil::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string conv = Convenio();
  std::string nn = FormatarNossoNumero(t);
  const int tam = CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), "");
  const std::string fator = FatorDeVencimento(t.Vencimento());
  const std::string valor = ValorCodigoBarras(t);
  const std::string banco = IntZero(Numero, 3);
  // Drops the three leading zeros of the API form, so that 17 characters go into the barcode.
  if (EhAPI()) nn = Copy(nn, 4, std::string::npos);
  std::string corpo;
  if ((t.Carteira() == "16" || t.Carteira() == "18") && Len(conv) == 6 && tam == 17) {
    corpo = banco + "9" + fator + valor + conv + nn + "21";
  } else {
    // As in the branch above, 25 columns follow the value: six zeros, 17 digits and the carteira,
    // or 11 digits, agency (4), account (8) and the carteira.
    corpo = banco + "9" + fator + valor;
    if (Len(conv) == 7) corpo += "000000";
    corpo += nn;
    if (Len(conv) < 7)
      corpo += PadLeft(Digits(c.Agencia()), 4, '0') + IntZero(StrToIntDef(Digits(c.Conta()), 0), 8);
    corpo += t.Carteira();
  }
  return CodigoBarrasComDigito(corpo);
}

std::string TRUDaBancoBrasil::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // Going through a number removes leading zeros: 000000012345 prints as 12345, and text that is
  // not a number prints as 0.
  const std::string conta = std::to_string(StrToIntDef(c.Conta(), 0));
  if (EhAPI()) return c.Agencia() + "/" + conta;
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + conta + "-" + c.ContaDigito;
}

std::string TRUDaBancoBrasil::MontarCampoCarteira(TRUDaTitulo& t) {
  const std::string& modalidade = Cedente().Modalidade;
  return modalidade.empty() ? t.Carteira() : t.Carteira() + "/" + modalidade;
}

}  // namespace boleto
