/*
 * Builds the Sicredi nosso número, barcode and remittance file name, and translates discount and
 * complement codes. MontarCampoNossoNumero puts the number together with its check digit, and
 * MontarCodigoBarras takes the digits of that result for the free field. Both check digits go
 * through the shared Modulo object, so one calculation has to be finished and read before the next
 * is set up. NossoNumeroEmitido goes the other way and recovers the issued sequence from a
 * returned number.
 */
#include "boleto/banks/RUDaBancoSicredi.h"

#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"

namespace boleto {

TRUDaBancoSicredi::TRUDaBancoSicredi(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Numero = 748;
  Digito = 10;
  Nome = "Sicredi";
  TamanhoMaximoNossoNum = 5;
  TamanhoAgencia = 4;
  TamanhoConta = 5;
  TamanhoCarteira = 1;
  CodigosMoraAceitos = "AB0123";
  CodigosGeracaoAceitos = "23456789";
  LayoutVersaoArquivo = 81;
  LayoutVersaoLote = 40;
}

std::string TRUDaBancoSicredi::GetLocalPagamento() {
  return "Pagável preferencialmente nas cooperativas de crédito do " + Nome;
}

// The digit covers agency, AgenciaDigito, beneficiary code, year, generation code and the
// five-digit sequence, each at a fixed width. Changing any of them after issue changes the digit.
// A result of 10 or more is written as "0".
std::string TRUDaBancoSicredi::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  Modulo.CalculoPadrao();
  Modulo.Documento = c.Agencia() + PadLeft(c.AgenciaDigito, 2, '0') + PadLeft(c.CodigoCedente, 5, '0') +
                     DataOuZeros(t.DataDocumento, "yy") + t.CodigoGeracao() + Right(t.NossoNumero(), 5);
  Modulo.Calcular();
  return Modulo.DigitoFinal < 10 ? std::to_string(Modulo.DigitoFinal) : "0";
}

// Empty means the bank numbers the title and has not done so yet. Otherwise year 24, generation
// code 2 and sequence 00123 give "24/200123-" plus the digit.
std::string TRUDaBancoSicredi::MontarCampoNossoNumero(TRUDaTitulo& t) {
  const std::string nn = Trim(t.NossoNumero());
  if (Cedente().ResponEmissao == TRUDaResponEmissao::tbBancoEmite && (nn.empty() || nn == "00000")) return {};
  return DataOuZeros(t.DataDocumento, "yy") + "/" + t.CodigoGeracao() + Right(t.NossoNumero(), 5) + "-" +
         CalcularDigitoVerificador(t);
}

// The return gives the number as the remittance wrote it: year (2) and generation byte
// (1) before the sequence of five that the title was issued with, and its check digit
// after it when read whole. The title pads what was read to its field's width, so the
// number is the last eight digits (nine when read whole).
std::string TRUDaBancoSicredi::NossoNumeroEmitido(const std::string& doRetorno) {
  const std::string nn = Trim(doRetorno);
  const int lido = RUDaBoleto().LerNossoNumeroCompleto ? 9 : 8;
  // For "24200123" the copy starts at position 4, after the year and generation code, and gives
  // "00123". Numbers of other lengths are returned only trimmed.
  return Len(nn) >= lido && Len(nn) <= 9 ? Copy(Right(nn, lido), 4, 5) : nn;
}

std::string TRUDaBancoSicredi::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  return c.Agencia() + "." + PadLeft(c.AgenciaDigito, 2, '0') + "." + PadLeft(c.CodigoCedente, 5, '0');
}

std::string TRUDaBancoSicredi::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // Has to come before Modulo is set up for the free field, because this call uses Modulo for its
  // own digit. A complete number has 2+1+5+1 = 9 digits.
  const std::string nn = Digits(MontarCampoNossoNumero(t));
  // A bank-numbered title without its number yet has no barcode: refused rather than
  // built with a field of the wrong length.
  if (Len(nn) != 9)
    throw ERUDaBoletoException("Título " + Trim(t.NumeroDocumento) +
                               ": nosso número ainda não informado pelo banco; código de barras não gerado");
  const std::string modalidade = Trim(c.Modalidade);
  // The parts add up to 1+1+9+4+2+5+2 = 24 digits; the digit computed next makes 25.
  std::string livre = (modalidade.empty() ? std::string("1") : modalidade.substr(0, 1)) + "1" + nn +
                      PadLeft(Digits(c.Agencia()), 4, '0') + PadLeft(c.AgenciaDigito, 2, '0') +
                      PadLeft(Digits(c.CodigoCedente), 5, '0') + "10";
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorFinal = 9;
  Modulo.Documento = livre;
  Modulo.Calcular();
  livre += std::to_string(Modulo.DigitoFinal);
  const std::string corpo =
      "7489" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) + livre;
  return CodigoBarrasComDigito(corpo);
}

std::string TRUDaBancoSicredi::TipoDescontoToString(TRUDaTipoDesconto v) {
  using TD = TRUDaTipoDesconto;
  const std::string base = TRUDaBancoClass::TipoDescontoToString(v);
  // Only CNAB 400 reduces the type to a letter: "B" for the three percentage types listed, "A" for
  // the rest.
  if (Layout() != TRUDaLayoutRemessa::c400) return base;
  return v == TD::tdPercentualAteDataInformada || v == TD::tdPercentualSobreValorNominalDiaCorrido ||
                 v == TD::tdPercentualSobreValorNominalDiaUtil
             ? "B"
             : "A";
}

std::string TRUDaBancoSicredi::DefineDataDesconto(const TRUDaTitulo& t, const std::string& formato) {
  if (t.ValorDesconto.isPositive() && DaySerial(t.DataDesconto) > 0 &&
      (t.TipoDesconto == TRUDaTipoDesconto::tdValorFixoAteDataInformada ||
       t.TipoDesconto == TRUDaTipoDesconto::tdPercentualAteDataInformada))
    return FormatDate(t.DataDesconto, formato);
  // Without a dated discount the field keeps its width in zeros: a six-character format gives
  // "000000".
  return std::string(formato.size(), '0');
}

std::string TRUDaBancoSicredi::CompOcorrenciaOutrosDadosToCodigo(TRUDaComplementoOcorrenciaOutrosDados v) {
  using C = TRUDaComplementoOcorrenciaOutrosDados;
  switch (v) {
    case C::TCompDesconto: return "A";
    case C::TCompJurosDia: return "B";
    case C::TCompDescontoDiasAntecipacao: return "C";
    case C::TCompDataLimiteDesconto: return "D";
    case C::TCompCancelaProtestoAutomatico: return "E";
    case C::TCompCarteiraCobranca: return "F";
    case C::TCompCancelaNegativacaoAutomatica: return "G";
    default: return " ";
  }
}

std::string TRUDaBancoSicredi::CompOcorrenciaOutrosDadosToDescricao(TRUDaComplementoOcorrenciaOutrosDados v) {
  using C = TRUDaComplementoOcorrenciaOutrosDados;
  switch (v) {
    case C::TCompDesconto: return "Desconto";
    case C::TCompJurosDia: return "Juros por dia";
    case C::TCompDescontoDiasAntecipacao: return "Desconto por dia de antecipação ";
    case C::TCompDataLimiteDesconto: return "Data limite para concessão de desconto";
    case C::TCompCancelaProtestoAutomatico: return "Cancelamento de protesto automático ";
    case C::TCompCarteiraCobranca: return "Carteira de cobrança";
    case C::TCompCancelaNegativacaoAutomatica: return "Cancelamento de negativação automática";
    default: return {};
  }
}

// A configured name is used as it is, even if that file exists. Otherwise code 12345 on 7 October
// gives "12345O07.crm", then .rm2 to .rm9 and .rm0 as each earlier name is found on disk. Calling
// again before the file is written gives the same name.
std::string TRUDaBancoSicredi::CalcularNomeArquivoRemessa() {
  namespace fs = std::filesystem;
  TRUDaBoleto& b = RUDaBoleto();
  const fs::path pasta(b.DirArqRemessa);
  if (!b.NomeArqRemessa.empty()) return (pasta / b.NomeArqRemessa).string();
  const rtl::Date hoje = DataHoraRemessa().date;
  static const char kMeses[] = "123456789OND";
  const std::string base = PadLeft(Copy(Cedente().CodigoCedente, 1, 5), 5, '0') + kMeses[hoje.month - 1] +
                           FormatDate(hoje, "dd");
  std::error_code ec;
  const std::string extensoes[] = {".crm", ".rm2", ".rm3", ".rm4", ".rm5", ".rm6", ".rm7", ".rm8", ".rm9", ".rm0"};
  for (const auto& e : extensoes) {
    const fs::path nome = pasta / (base + e);
    // With ec passed, a check that fails does not throw and counts as a free name.
    if (!fs::exists(nome, ec)) return nome.string();
  }
  throw ERUDaBoletoException("Número máximo de 10 arquivos de remessa alcançado");
}

void TRUDaBancoSicredi::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fpSequencialLote = 0;
}

}  // namespace boleto
