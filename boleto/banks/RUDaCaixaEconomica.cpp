/*
 * Builds the pieces of a Caixa slip that the remittance and barcode code share: wallet modality,
 * 17-digit bank number, beneficiary code and their modulus-11 digits. CodigoModalidade feeds
 * MontarNossoNumeroComModalidade, whose result goes into the check digit, the printed number and
 * the barcode. The layout versions set in the constructor decide the width of the beneficiary
 * code, so changing them also changes how the barcode is filled.
 */
#include "boleto/banks/RUDaCaixaEconomica.h"

#include "boleto/RUDaBoleto.h"

namespace boleto {

TRUDaCaixaEconomica::TRUDaCaixaEconomica(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 0;
  Nome = "Caixa Economica Federal";
  Numero = 104;
  TamanhoAgencia = 5;
  TamanhoMaximoNossoNum = 15;
  TamanhoCarteira = 2;
  // With versions 50 and 30 CodigoDe7Digitos is false, so the beneficiary code has six digits
  // until these fields are changed.
  LayoutVersaoArquivo = 50;
  LayoutVersaoLote = 30;
  CodigosMoraAceitos = "123";
  OrientacoesBanco.clear();
  OrientacoesBanco.push_back(
      "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
      "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
      "Ouvidoria: 0800 725 7474 - caixa.gov.br");
}

std::string TRUDaCaixaEconomica::GetLocalPagamento() {
  return "Preferencialmente nas Casas Lotéricas até o valor limite";
}

std::string TRUDaCaixaEconomica::DefineAceite(const TRUDaTitulo& t) {
  return t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N";
}

// Empty, so this override demands no agency digit; the CNAB 240 headers write "0" when it is
// blank.
void TRUDaCaixaEconomica::EhObrigatorioAgenciaDV() {}

bool TRUDaCaixaEconomica::CodigoDe7Digitos() const {
  return (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
}

std::string TRUDaCaixaEconomica::FormatarCodigoCedente() {
  return PadLeft(Cedente().CodigoCedente, CodigoDe7Digitos() ? 7 : 6, '0');
}

int TRUDaCaixaEconomica::CodigoModalidade(const std::string& carteira, const TRUDaTitulo& t) {
  int base;
  if (carteira == "RG")
    base = 10;
  else if (carteira == "SR")
    base = 20;
  else
    throw ERUDaBoletoException("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
  // RG gives 14 when the beneficiary sends the slip and 11 otherwise; SR gives 24 or 21.
  return base + (t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? 4 : 1);
}

std::string TRUDaCaixaEconomica::DefineModalidade(const TRUDaTitulo& t) {
  return std::to_string(CodigoModalidade(t.Carteira(), t));
}

std::string TRUDaCaixaEconomica::MontarNossoNumeroComModalidade(const TRUDaTitulo& t) {
  return DefineModalidade(t) + PadLeft(Digits(t.NossoNumero()), 15, '0');
}

std::string TRUDaCaixaEconomica::ModalidadeToCarteira(int modalidade) {
  if (modalidade == 11 || modalidade == 14) return "RG";
  if (modalidade == 21 || modalidade == 24) return "SR";
  throw ERUDaBoletoException("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\"");
}

std::string TRUDaCaixaEconomica::DigitoModulo11(const std::string& documento) {
  Modulo.CalculoPadrao();
  // Set after CalculoPadrao so that the standard setup cannot replace these weights. Weights 9..2
  // and 2..9 add up to 11 at each position, so this remainder equals 11 minus the one the 2..9
  // weighting would give.
  Modulo.MultiplicadorInicial = 9;
  Modulo.MultiplicadorFinal = 2;
  Modulo.Documento = documento;
  Modulo.Calcular();
  const int resto = Modulo.ModuloFinal;
  return resto == 10 ? "0" : std::to_string(resto);
}

std::string TRUDaCaixaEconomica::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  return DigitoModulo11(MontarNossoNumeroComModalidade(t));
}

std::string TRUDaCaixaEconomica::CalcularDVCedente() { return DigitoModulo11(FormatarCodigoCedente()); }

std::string TRUDaCaixaEconomica::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // Modality 14 and number 1 give 14000000000000001; the weighted sum is 1*9 + 4*2 + 1*9 = 26,
  // remainder 4, so the field ends in "-4".
  return MontarNossoNumeroComModalidade(t) + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaCaixaEconomica::MontarCampoCodigoCedente(TRUDaTitulo&) {
  const TRUDaCedente& c = Cedente();
  // The code is shown unpadded while its digit is computed on the padded form; leading zeros add
  // nothing to the sum, so both agree.
  return Right(c.Agencia(), 4) + "/" + c.CodigoCedente + "-" + CalcularDVCedente();
}

std::string TRUDaCaixaEconomica::MontarCodigoBarras(TRUDaTitulo& t) {
  const std::string codigo = FormatarCodigoCedente();
  // Both cases fill seven positions: a six-digit code takes its check digit along, a seven-digit
  // code goes in alone.
  const std::string parteCodigo = Len(codigo) == 7 ? codigo : codigo + CalcularDVCedente();
  const std::string n = MontarNossoNumeroComModalidade(t);
  // Splits the modality between the number's blocks: 14123456789012345 becomes 123, 1, 456, 4,
  // 789012345. With the code that makes 24 digits, and the free field's own digit makes 25.
  const std::string corpo = parteCodigo + Copy(n, 3, 3) + Copy(n, 1, 1) + Copy(n, 6, 3) + Copy(n, 2, 1) + Copy(n, 9, 9);
  const std::string livre = corpo + DigitoModulo11(corpo);
  const std::string barras = IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) +
                             ValorCodigoBarras(t) + livre;
  return CodigoBarrasComDigito(barras);
}

std::string TRUDaCaixaEconomica::CodigoLiquidacao_Descricao(int codigo) {
  static const char* const k[] = {"Casa Lotérica", "Agências CAIXA", "Compensação Eletrônica",
                                  "Compensação Convencional", "Internet Banking", "Correspondente Bancário",
                                  "Em Cartório", "Comandada Banco", "Comandada Cliente via Arquivo",
                                  "Comandada Cliente On-line", "Decurso Prazo - Cliente", "Decurso Prazo - Banco",
                                  "Protestado"};
  // The table starts at code 2, hence the offset below: 2 is the first entry, 14 the last, and
  // other codes give an empty text.
  if (codigo < 2 || codigo > 14) return {};
  return k[codigo - 2];
}

void TRUDaCaixaEconomica::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fQtRegLote = 0;
  fValorTotalDocs = rtl::Decimal{};
}

}  // namespace boleto
