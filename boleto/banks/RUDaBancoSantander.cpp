/*
 * Supplies the Santander rules that the remittance and return code relies on: field widths, layout
 * versions, wallet and document kind codes, protest instructions and the barcode's free field.
 * Several methods pick their table or column by Layout(), so one title can yield different codes
 * in the 240 and 400 layouts. Some also write while they compute: MontarCampoNossoNumero may
 * rewrite the title's wallet, DefineCodigoProtesto its two instructions, and
 * DefineNossoNumeroRetorno the length kept in the bank object. The order in which a caller uses
 * them therefore matters.
 */
#include "boleto/banks/RUDaBancoSantander.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaBancoSantander::TRUDaBancoSantander(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 7;
  Nome = "BANCO SANTANDER";
  Numero = 33;
  TamanhoMaximoNossoNum = 12;
  TamanhoCarteira = 3;
  CodigosMoraAceitos = "123456";
  TamanhoConta = 11;
  LayoutVersaoArquivo = 40;
  LayoutVersaoLote = 30;
  DensidadeGravacao = "0";
  ModuloMultiplicadorInicial = 0;
  ModuloMultiplicadorFinal = 9;
  ModuloMultiplicadorAtual = 0;
}

bool TRUDaBancoSantander::VersaoV1() { return RUDaBoleto().Configuracoes().WebService.VersaoDF == "V1"; }

std::string TRUDaBancoSantander::DoctoDigitoNossoNumero(const TRUDaTitulo& t) {
  // The 400 layout has only seven columns for the number, so the last seven digits are kept:
  // 000012345678 becomes 2345678.
  if (Layout() == TRUDaLayoutRemessa::c400) return PadLeft(Right(t.NossoNumero(), 7), 7, '0');
  return t.NossoNumero();
}

std::string TRUDaBancoSantander::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string c = Trim(t.Carteira());
  // One-digit wallets are stored back as their three-digit form, so 5 and 005 both become 101.
  // Text that is not a number is left as it is.
  if (IsInteger(c)) {
    switch (StrToIntDef(c, 0)) {
      case 4: t.SetCarteira("102"); break;
      case 5: t.SetCarteira("101"); break;
      case 6: t.SetCarteira("201"); break;
      default: break;
    }
  }
  const std::string numero = PadLeft(t.NossoNumero(), 12, '0');
  if (VersaoV1()) return numero;
  // The blank separates the 12 digits from the check digit; callers that need digits alone strip
  // it.
  return numero + " " + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoSantander::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.CodigoCedente;
}

std::string TRUDaBancoSantander::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The parts are 1 + 7 + 13 + 1 + 3 = 25 digits, provided the assignor code and Modalidade fit
  // their widths. Digits drops the blank before the check digit, and building the number may
  // convert the title's wallet.
  return "9" + PadLeft(Trim(c.CodigoCedente), 7, '0') + PadLeft(Digits(MontarCampoNossoNumero(t)), 13, '0') + "0" +
         PadLeft(Trim(c.Modalidade), 3, '0');
}

std::string TRUDaBancoSantander::DefineCodigoCarteira(const TRUDaTitulo& t) {
  const std::string& c = t.Carteira();
  const bool cento1 = c == "101" || c == "005";
  // This test must come before the plain 101 test, which would otherwise return 5 for titles
  // issued by the bank too.
  if (Cedente().ResponEmissao == TRUDaResponEmissao::tbBancoEmite && cento1) return "1";
  if (cento1) return "5";
  if (c == "201" || c == "006") return "6";
  if (c == "102" || c == "004") return "4";
  return c.empty() ? "0" : c.substr(0, 1);
}

std::string TRUDaBancoSantander::DefineFormaCadastramento(const TRUDaTitulo&) {
  return Cedente().TipoCarteira == TRUDaTipoCarteira::tctRegistrada ? "1" : "2";
}

std::string TRUDaBancoSantander::DefineTipoDocumento(const TRUDaTitulo&) {
  return Cedente().TipoDocumento == 2 ? "2" : "1";
}

std::string TRUDaBancoSantander::DefineEspecieDoc(const TRUDaTitulo& t) {
  const std::string e = Trim(t.EspecieDoc);
  if (Layout() == TRUDaLayoutRemessa::c240) {
    static const char* const k[][2] = {{"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"NR", "13"},
                                       {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
    for (const auto& p : k)
      if (e == p[0] || e == p[1]) return p[1];
    throw ERUDaBoletoException("Espécie de documento informada incorretamente!");
  }
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},  {"RC", "05"},
                                     {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return e;
}

std::string TRUDaBancoSantander::DefineCodigoProtesto(TRUDaTitulo& t) {
  // The 240 result has four characters: protest code, two digits of days and write-off code. Code
  // 1 with five days and an empty second instruction gives 1052; with no protest date or days it
  // gives 0002.
  if (Layout() == TRUDaLayoutRemessa::c240) {
    t.Instrucao1 = Trim(t.Instrucao1);
    t.Instrucao2 = Trim(t.Instrucao2);
    std::string dias;
    if (DaySerial(t.DataProtesto()) != 0 && t.DiasDeProtesto() > 0) {
      const std::string& i1 = t.Instrucao1;
      // A code that is already one of the accepted ones is kept; anything else, empty included, is
      // derived from the title's kind of days.
      if (i1 != "0" && i1 != "1" && i1 != "2" && i1 != "3" && i1 != "9") t.Instrucao1 = CodigoTipoDiasProtesto(t);
      dias = PadLeft(std::to_string(t.DiasDeProtesto()), 2, '0');
    } else {
      t.Instrucao1 = "0";
      dias = "00";
    }
    if (t.Instrucao2.empty())
      t.Instrucao2 = "2";
    else if (t.Instrucao2 != "1" && t.Instrucao2 != "2" && t.Instrucao2 != "3")
      throw ERUDaBoletoException("Código de Baixa/Devolução informado incorretamente!");
    return t.Instrucao1 + dias + t.Instrucao2;
  }
  // The 400 result is only the number of days. Due on the 10th with protest on the 15th gives 05;
  // a protest date on or before the due date gives 00 and leaves the instructions alone.
  if (DaySerial(t.DataProtesto()) <= 0 || !(t.DataProtesto() > t.Vencimento())) return "00";
  const std::string dias = PadLeft(std::to_string(DaysBetween(t.Vencimento(), t.DataProtesto())), 2, '0');
  // One of the two instructions has to be 06 when days are sent. It goes into the first if that is
  // empty, otherwise it replaces the second.
  if (Trim(t.Instrucao1) != "06" && Trim(t.Instrucao2) != "06") {
    if (!Trim(t.Instrucao1).empty())
      t.Instrucao2 = "06";
    else
      t.Instrucao1 = "06";
  }
  return dias;
}

std::string TRUDaBancoSantander::CodigoCaracTitulo(const TRUDaTitulo& t) {
  switch (t.CaracTitulo) {
    case TRUDaCaracTitulo::tcVinculada:
    case TRUDaCaracTitulo::tcDireta:
    case TRUDaCaracTitulo::tcSimplesRapComReg: return "5";
    case TRUDaCaracTitulo::tcCaucionada: return "3";
    case TRUDaCaracTitulo::tcDescontada: return "4";
    case TRUDaCaracTitulo::tcCaucionadaRapComReg: return "6";
    default: return "1";
  }
}

std::string TRUDaBancoSantander::DefineNossoNumeroRetorno(std::string_view linha) {
  // The length is stored before the read because it is also the width of the read. It stays in the
  // bank object until other code sets it again.
  TamanhoMaximoNossoNum = RUDaBoleto().LerNossoNumeroCompleto ? 13 : 12;
  return Col(linha, static_cast<std::size_t>(DefinePosicaoNossoNumeroRetorno()),
             static_cast<std::size_t>(TamanhoMaximoNossoNum));
}

int TRUDaBancoSantander::DefinePosicaoNossoNumeroRetorno() { return Layout() == TRUDaLayoutRemessa::c240 ? 41 : 63; }

// Takes the numbers of the 400 table, where 2 is NP; in the 240 table 02 is DM. An unlisted number
// gives an empty kind.
std::string TRUDaBancoSantander::CodEspecieDocToTipo(int codigo) {
  switch (codigo) {
    case 1: return "DM";
    case 2: return "NP";
    case 3: return "NS";
    case 5: return "RC";
    case 6: return "DS";
    case 7: return "LS";
    case 8: return "BDP";
    case 19: return "BCC";
    default: return {};
  }
}

void TRUDaBancoSantander::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  // Without this, the total of an earlier remittance would be carried into the next 400 trailer.
  FvTotalTitulos = rtl::Decimal{};
}

}  // namespace boleto
