/*
 * Supplies the pieces in which Itaú differs from the common boleto code: the digits behind the
 * nosso número check digit, the barcode free field, printed fields, species and protest codes, and
 * CNAB 240 header values. Several answers depend on the remittance layout set in the boleto, which
 * is looked up at each call. DefineDataProtestoNegativacao stores a date and a number of days that
 * PrazoProtestoNegativacao reads, so the first must run for the same title before the second.
 */
#include "boleto/banks/RUDaBancoItau.h"

#include <algorithm>

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoItau::TRUDaBancoItau(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 341;
  Digito = 7;
  Nome = "BANCO ITAU SA";
  TamanhoMaximoNossoNum = 8;
  TamanhoAgencia = 4;
  TamanhoConta = 5;
  TamanhoCarteira = 3;
  TamanhoNumeroDocumento = 10;
  LayoutVersaoArquivo = 40;
  LayoutVersaoLote = 30;
  DensidadeGravacao = "0";
  ModuloMultiplicadorInicial = 1;
  ModuloMultiplicadorFinal = 2;
  ModuloMultiplicadorAtual = 2;
  CodigosMoraAceitos = "1235";
}

namespace {
bool EhC240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }
}  // namespace

std::string TRUDaBancoItau::DoctoDigitoNossoNumero(const TRUDaTitulo& t) {
  // For these wallets the check digit covers only wallet and number: wallet 112 with number 1234
  // gives "11200001234". For others agency and account come first: 1234, 56789 and wallet 109 give
  // "12345678910900001234".
  static const char* const kSemAgenciaConta[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                                 "112", "212", "166", "113", "126", "131", "145", "150", "168"};
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  const std::string numero = PadLeft(t.NossoNumero(), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
  for (const char* c : kSemAgenciaConta)
    if (t.Carteira() == c) return t.Carteira() + numero;
  return Cedente().Agencia() + Cedente().Conta() + t.Carteira() + numero;
}

std::string TRUDaBancoItau::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  // With full widths this makes 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25 digits, the size of the free field.
  // The padding and the constructor's sizes must keep that sum.
  const TRUDaCedente& c = Cedente();
  return t.Carteira() + PadLeft(t.NossoNumero(), 8, '0') + CalcularDigitoVerificador(t) +
         Digits(c.Agencia() + c.Conta() + c.ContaDigito) + "000";
}

std::string TRUDaBancoItau::MontarCampoNossoNumero(TRUDaTitulo& t) {
  std::string s = t.Carteira() + PadLeft(t.NossoNumero(), static_cast<std::size_t>(TamanhoMaximoNossoNum), '0');
  // The cuts assume a three-character wallet and an eight-digit number: "10900001234" becomes
  // "109/00001234", then gets the hyphen and the check digit.
  s = Copy(s, 1, 3) + "/" + Copy(s, 4, std::string::npos);
  s = Copy(s, 1, 12) + "-" + Copy(s, 13, std::string::npos);
  return s + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoItau::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TRUDaBancoItau::DefineEspecieDoc(const TRUDaTitulo& t) {
  // The layouts name some species differently, so each has its own table: "CT" is 06 in CNAB 400,
  // while CNAB 240 expects "CTR" and gives "99" for "CT".
  if (EhC240(RUDaBoleto())) {
    static const char* const k[][2] = {{"DM", "01"},  {"NP", "02"},  {"NS", "03"}, {"ME", "04"},  {"RC", "05"},
                                       {"CTR", "06"}, {"CSG", "07"}, {"DS", "08"}, {"LC", "09"},  {"ND", "13"},
                                       {"DD", "15"},  {"EC", "16"},  {"CPS", "17"}, {"BDP", "18"}};
    const std::string e = UpperCase(t.EspecieDoc);
    for (const auto& p : k)
      if (e == p[0]) return p[1];
    return "99";
  }
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"ME", "04"}, {"RC", "05"},
                                     {"CT", "06"}, {"CS", "07"}, {"DS", "08"}, {"LC", "09"}, {"ND", "13"},
                                     {"DD", "15"}, {"EC", "16"}, {"PS", "17"}};
  const std::string e = Trim(t.EspecieDoc);
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "99";
}

std::string TRUDaBancoItau::CodigoTipoPessoaSacado(const TRUDaTitulo& t) {
  switch (t.Sacado().Pessoa) {
    case TRUDaPessoa::pFisica: return "1";
    case TRUDaPessoa::pJuridica: return "2";
    default: return "9";
  }
}

std::string TRUDaBancoItau::InstrucoesProtestoBaixa(const TRUDaTitulo& t) {
  // Protest is tested first and wins when both dates qualify. A date counts only if it is set and
  // falls after the due date; a protest five working days later gives "82".
  if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento())
    return t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diUteis ? "82" : "81";
  if (DaySerial(t.DataNegativacao()) > 0 && t.DataNegativacao() > t.Vencimento()) return "66";
  return {};
}

std::string TRUDaBancoItau::DefineCodigoProtesto(TRUDaTitulo& t) {
  const std::string codigo = InstrucoesProtestoBaixa(t);
  // Changes the title, but only when its first instruction is empty, "0" or "00"; one chosen by
  // the caller stays. The code is returned either way.
  if (PadLeft(Trim(t.Instrucao1), 2, '0') == "00" && !codigo.empty()) t.Instrucao1 = codigo;
  return codigo;
}

void TRUDaBancoItau::DefineDataProtestoNegativacao(const TRUDaTitulo& t) {
  const std::string codigo = CodigoNegativacaoProtesto(t);
  if (codigo == "7") {
    fDataProtestoNegativacao = t.DataNegativacao();
    fDiasProtestoNegativacao = std::to_string(t.DiasDeNegativacao());
  } else if (codigo == "3" || codigo == "8") {
    // The fields outlive the title, so they are cleared here; otherwise the previous title's date
    // and days would be used for this one.
    fDataProtestoNegativacao = rtl::Date{};
    fDiasProtestoNegativacao = "0";
  } else {
    fDataProtestoNegativacao = t.DataProtesto();
    fDiasProtestoNegativacao = std::to_string(t.DiasDeProtesto());
  }
}

std::string TRUDaBancoItau::PrazoProtestoNegativacao(const TRUDaTitulo& t) const {
  // A cleared date has serial 0 and gives "00", as does one on or before the due date. Otherwise 5
  // days gives "05".
  if (DaySerial(fDataProtestoNegativacao) != 0 && fDataProtestoNegativacao > t.Vencimento())
    return PadLeft(fDiasProtestoNegativacao, 2, '0');
  return "00";
}

// Deliberately does nothing, so no agency check digit is demanded; its CNAB 240 column is written
// blank.
void TRUDaBancoItau::EhObrigatorioAgenciaDV() {}

// LayoutRemessa also selects the columns for reading a return, so it must match the file being
// read.
int TRUDaBancoItau::DefinePosicaoNossoNumeroRetorno() { return EhC240(RUDaBoleto()) ? 41 : 63; }
int TRUDaBancoItau::PosicaoCarteiraArquivo() { return EhC240(RUDaBoleto()) ? 38 : 83; }

std::string TRUDaBancoItau::CampoConvenio240(int largura) { return Replicate(' ', static_cast<std::size_t>(largura)); }
std::string TRUDaBancoItau::CampoDigitoAgencia240() { return " "; }
std::string TRUDaBancoItau::CampoDigitoConta240() { return " "; }
// The account digit travels in this column, while its own column stays blank; an empty digit
// becomes "0".
std::string TRUDaBancoItau::CampoDigitoAgenciaConta240() { return PadLeft(Cedente().ContaDigito, 1, '0'); }
// Fills 54 + 3 + 12 = 69 columns, a total that any change must keep.
std::string TRUDaBancoItau::CampoReservadoHeader240() { return Replicate(' ', 54) + "000" + Replicate(' ', 12); }

}  // namespace boleto
