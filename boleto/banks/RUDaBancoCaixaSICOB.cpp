/*
 * Composes the title numbers, check digits and barcode of bank 104, writes its CNAB 400 remittance
 * and reads the CNAB 400 return into titles. The composed title number is the base for its check
 * digit, the printed field, the barcode and the remittance detail. The digit routines share one
 * calculator, Modulo, so each resets it before use. Return codes are translated by the layout set
 * on the boleto object, not by the file being read. A remittance needs the header first in an
 * empty list, then the details, then the trailer, because sequence numbers come from the list
 * size.
 */
#include "boleto/banks/RUDaBancoCaixaSICOB.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaCodigosConvenio400.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Turns an amount into whole cents, zero-filled to n digits: 1234.56 with n = 13 becomes
// "0000000123456". Halves round to the even cent, so 0.125 becomes 12 cents.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Used while the layout is c240. Its numbers overlap with kRetorno400 but mean other things: 2 is
// a confirmed entry here and a write-off there, so the two tables must not be merged. Each type
// has one row, which keeps the lookup from type to code unambiguous.
constexpr tabela::Ocorrencia kRetorno240[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {12, TO::toRetornoRecebimentoInstrucaoConcederAbatimento, "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento,
     "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {36, TO::toRetornoConfirmacaoEmailSMS, "36-Confirmação de envio de e-mail/SMS"},
    {37, TO::toRetornoEmailSMSRejeitado, "37-Envio de e-mail/SMS rejeitado"},
    {43, TO::toRetornoEstornoProtesto, "43-Estorno de Protesto/Sustação"},
    {44, TO::toRetornoEstornoBaixaLiquidacao, "44-Estorno de Baixa/Liquidação"},
    {45, TO::toRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA reconhecido pelo sacado"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA não reconhecido pelo sacado"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA recusado pela CIP"},
};

// Used for any layout other than c240. Some types exist in one table only: toRetornoTituloEmSer
// has code 20 here and no code at all under c240.
constexpr tabela::Ocorrencia kRetorno400[] = {
    {1, TO::toRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {2, TO::toRetornoBaixado, "02-Baixa Confirmada"},
    {3, TO::toRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {4, TO::toRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {5, TO::toRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {6, TO::toRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {7, TO::toRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {8, TO::toRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {9, TO::toRetornoDadosAlterados, "09-Alteração Confirmada"},
    {10, TO::toRetornoAlteracaoReemissaoBloquetoConfirmada, "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {11, TO::toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada, "11-Alteração da Opção de Protesto para Devolução"},
    {12, TO::toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada, "12-Alteração da Opção de Devolução para Protesto"},
    {20, TO::toRetornoTituloEmSer, "20-Em Ser"},
    {21, TO::toRetornoLiquidado, "21-Liquidação"},
    {22, TO::toRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {23, TO::toRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {24, TO::toRetornoBaixadoFrancoPagamento, "24-Baixa por Franco Pagamento"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {26, TO::toRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {27, TO::toRetornoProtestoSustado, "27-Sustação de Protesto"},
    {28, TO::toRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {29, TO::toRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {30, TO::toRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {31, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {32, TO::toRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {33, TO::toRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {34, TO::toRetornoTransferenciaCarteiraEntrada, "34-Transferência de Carteira/Entrada"},
    {35, TO::toRetornoTransferenciaCarteiraBaixa, "35-Transferência de Carteira/Baixa"},
    {99, TO::toRetornoRegistroRecusado, "99-Rejeição do Título"},
};

// Serves both layouts, since reasons are chosen by occurrence type alone. The numbering has gaps,
// such as 17 to 19, and a reason in a gap gets an empty text.
constexpr tabela::CodigoTexto kRejeicoes[] = {
    {1, "01-Código do banco inválido"},
    {2, "02-Código do registro detalhe inválido."},
    {3, "03-Código do segmento inválido."},
    {4, "04-Transferência de Carteira/Entrada."},
    {5, "05-Código de movimento inválido."},
    {6, "06-Tipo/número de inscrição do cedente inválido."},
    {7, "07-Agência/conta/DV inválido."},
    {8, "08-Nosso número inválido."},
    {9, "09-Nosso número duplicado."},
    {10, "10-Carteira inválida."},
    {11, "11-Forma de cadastramento do título inválida."},
    {12, "12-Tipo de documento inválido."},
    {13, "13-Identificação da emissão do bloqueto inválida."},
    {14, "14-Identificação da distribuição do bloqueto inválida."},
    {15, "15-Características da cobrança incompatíveis."},
    {16, "16-Data de vencimento inválida."},
    {20, "20-Valor do título inválido."},
    {21, "21-Espécie do título inválida."},
    {23, "23-Aceite inválido."},
    {24, "24-Data da emissão inválida."},
    {26, "26-Código de juros de mora inválido."},
    {27, "27-Valor/taxa de juros de mora inválido."},
    {28, "28-Código do desconto inválido."},
    {29, "29-Valor do desconto maior ou igual ao valor do título."},
    {30, "30-Desconto a conceder não confere."},
    {32, "32-Valor do IOF inválido."},
    {33, "33-Valor do abatimento inválido."},
    {37, "37-Código para protesto inválido."},
    {38, "38-Prazo para protesto inválido."},
    {40, "40-Título com ordem de protesto emitida."},
    {42, "42-Código para baixa/devolução inválido."},
    {43, "43-Prazo para baixa/devolução inválido."},
    {44, "44-Código da moeda inválido."},
    {45, "45-Nome do sacado não informado."},
    {46, "46-Tipo/número de inscrição do sacado inválido."},
    {47, "47-Endereço do sacado não informado."},
    {48, "48-CEP inválido."},
    {49, "49-CEP sem praça de cobrança (não localizado)."},
    {52, "52-Unidade da federação inválida."},
    {53, "53-Tipo/número de inscrição do sacador/avalista inválido."},
    {57, "57-Código da multa inválido."},
    {58, "58-Data da multa inválida."},
    {59, "59-Valor/percentual da multa inválido."},
    {60, "60-Movimento para título não cadastrado. Erro genérico para as situações:\r\n“Cedente não cadastrado” ou\r\n"
         "“Agência Cedente não cadastrada ou desativada”."},
    {61, "61-Alteração da agência cobradora/DV inválida."},
    {62, "62-Tipo de impressão inválido."},
    {63, "63-Entrada para título já cadastrado."},
    {68, "68-Movimento inválido para título baixado ou liquidado."},
    {69, "69-Alteração de dados inválida."},
    {70, "70-Apelido do cliente não cadastrado."},
    {71, "71-Erro na composição do arquivo."},
    {72, "72-Lote de serviço inválido."},
    {73, "73-Código do cedente inválido."},
    {74, "74-Cedente não pertence a cobrança eletrônica/apelido não confere com cedente."},
    {75, "75-Nome da empresa inválido."},
    {76, "76-Nome do banco inválido."},
    {77, "77-Código da remessa inválido"},
    {78, "78-Data/hora de geração do arquivo inválida."},
    {79, "79-Número sequencial do arquivo inválido."},
    {80, "80-Versão do layout do arquivo inválida."},
    {81, "81-Literal ‘REMESSA-TESTE’ válida somente para fase de testes."},
    {82, "82-Literal ‘REMESSA-TESTE’ obrigatório para fase de testes."},
    {83, "83-Tipo de serviço inválido."},
    {84, "84-Tipo de operação inválido."},
    {85, "85-Quantidade de registros do lote inválida."},
    {86, "86-Quantidade de títulos do lote inválida."},
    {87, "87-Valor total dos títulos do lote inválido."},
    {88, "88-Quantidade de lotes do arquivo inválida."},
    {89, "89-Quantidade de registros do arquivo inválida."},
    {90, "90-Registro trailer de lote inválido."},
    {91, "91-Registro trailer de arquivo inválido."},
    {92, "92-Registro header de lote inválido."},
    {93, "93-Registro header de arquivo inválido."},
    {94, "94-Data de vencimento inválida para a modalidade."},
    {95, "95-Agência/conta do cedente inválida."},
    {96, "96-Número do celular inválido."},
    {97, "97-Endereço de e-mail inválido."},
    {98, "98-Quantidade de registros no arquivo divergente."},
};
// Stops the build when a row is lost or added by accident; a deliberate change to the table must
// update this number too.
static_assert(sizeof kRejeicoes / sizeof kRejeicoes[0] == 78);

// Used for payments and write-offs, where the reason field tells how the movement happened instead
// of why it was refused.
constexpr tabela::CodigoTexto kCanais[] = {
    {2, "02-Casas Lotéricas."},          {3, "03-Liquidação no próprio Banco."}, {4, "04-Compensação Eletrônica."},
    {5, "05-Compensação Convencional."}, {6, "06-Outros Canais."},              {7, "07-Correspondente Não Bancário."},
    {8, "08-Em Cartório."},              {9, "09-Comandada Banco."},            {10, "10-Comandada Cliente Arquivo."}};

// Read only for toRetornoDebitoTarifas, a type that has a code in the 240 table and none in the
// 400 one.
constexpr tabela::CodigoTexto kTarifas[] = {{1, "01-Tarifa de Extrato de Posição"},
                                            {2, "02-Tarifa de Manutenção de Título Vencido"},
                                            {3, "03-Tarifa de Sustação"},
                                            {4, "04-Tarifa de Protesto"},
                                            {5, "05-Tarifa de Outras Instruções"},
                                            {6, "06-Tarifa de Outras Ocorrências"},
                                            {7, "07-Tarifa de Envio de Duplicata ao Sacado"},
                                            {8, "08-Custas de Protesto"},
                                            {9, "09-Custas de Sustação de Protesto"},
                                            {10, "10-Custas de Cartório Distribuidor"},
                                            {11, "11-Custas de Edital"}};

// Looks at the remittance layout even when return codes are being translated.
bool c240(const TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

// An agreement whose first three digits read 870.
bool convenio870(const std::string& convenio) { return StrToIntDef(Copy(convenio, 1, 3), 0) == 870; }

// Modulo 11 with weights 2 to 9 from the right: 11 minus the remainder, 0 for 0 and 1.
std::string dvAscendente(TRUDaCalcDigito& m, const std::string& texto) {
  // The reset is needed because CalcularDigitoVerificador leaves weights 9 to 2 on the same
  // calculator. Worked example: for "00012345" the sum is 5x2 + 4x3 + 3x4 + 2x5 + 1x6 = 50, the
  // remainder by 11 is 6, and the digit is 5.
  m.CalculoPadrao();
  m.Documento = texto;
  m.Calcular();
  return std::to_string(m.DigitoFinal);
}

}  // namespace

TRUDaCaixaEconomicaSICOB::TRUDaCaixaEconomicaSICOB(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 0;
  Nome = "Caixa Economica Federal";
  Numero = 104;
  // No fixed length fits this bank; CalcularTamMaximoNossoNumero gives 10 or 15 depending on
  // agreement and wallet.
  TamanhoMaximoNossoNum = 0;
  // The branch may hold five positions, yet the printed beneficiary code and the barcode take only
  // its last four.
  TamanhoAgencia = 5;
  TamanhoConta = 8;
  // Cleared first so that only this bank's text remains in the list.
  OrientacoesBanco.clear();
  OrientacoesBanco.push_back(
      "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\nPara pessoas com deficiência "
      "auditiva ou de fala: 0800 726 2492 \r\nOuvidoria: 0800 725 7474\r\n     caixa.gov.br      ");
}

std::string TRUDaCaixaEconomicaSICOB::GetLocalPagamento() {
  return "Preferencialmente nas Casas Lotéricas até o valor limite";
}

// Empty, so a call through this bank makes no demand about the branch digit.
void TRUDaCaixaEconomicaSICOB::EhObrigatorioAgenciaDV() {}

// The account argument is ignored. Agreement "870123" with wallet "SR" gives 15; the same
// agreement with "CR" gives 10. The return reader uses this limit to cut the number off its check
// digit.
int TRUDaCaixaEconomicaSICOB::CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string&,
                                                           const std::string& convenio) {
  return convenio870(convenio) && carteira == "SR" ? 15 : 10;
}

// Anything other than the three listed wallets, "CS" included, becomes 11. The detail record
// relies on these numbers to decide whether the title number is sent.
int TRUDaCaixaEconomicaSICOB::CarteiraToCodigo(const std::string& carteira) {
  if (carteira == "CR") return 12;
  if (carteira == "SR") return 14;
  if (carteira == "DE") return 41;
  return 11;
}

// Prefixes the title's digits according to wallet and agreement. The result has 15 positions for
// "SR" with an 870 agreement and electronic wallet, and 10 otherwise; MontarCodigoBarras tells the
// two forms apart by that length. Digits beyond the available room are dropped from the left.
std::string TRUDaCaixaEconomicaSICOB::MontarNossoNumeroComposto(const TRUDaTitulo& t) const {
  const TRUDaCedente& c = Cedente();
  const std::string d = Digits(t.NossoNumero());
  if (t.Carteira() == "SR") {
    if (convenio870(c.Convenio) && c.TipoCarteira == TRUDaTipoCarteira::tctEletronica)
      return "8" + PadLeft(Right(d, 14), 14);
    return "82" + PadLeft(Right(d, 8), 8);
  }
  if (t.Carteira() == "CS") return PadLeft(Right(d, 10), 10, '0');
  // Number 123 becomes "9000000123". A ten-digit 1234567890 loses its first digit and becomes
  // "9234567890", so numbers that differ only there would collide.
  return "9" + PadLeft(Right(d, 9), 9, '0');
}

// Here the remainder itself is the digit, with weights running from 9 down to 2 from the right.
// For "9000000123" the sum is 3x9 + 2x8 + 1x7 + 9x8 = 122, which leaves 1, so the digit is "1".
std::string TRUDaCaixaEconomicaSICOB::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  // Both limits must be set after the reset and before Calcular, otherwise the ascending weights
  // of the standard setup would apply.
  Modulo.MultiplicadorInicial = 9;
  Modulo.MultiplicadorFinal = 2;
  Modulo.Documento = Digits(MontarNossoNumeroComposto(t));
  Modulo.Calcular();
  // A remainder of 10 does not fit in one position and is written as "0".
  return Modulo.ModuloFinal == 10 ? "0" : std::to_string(Modulo.ModuloFinal);
}

// With the branch, the digit covers the last four branch digits and up to eleven of the
// beneficiary code; without it, only the last eight of the code. CampoCodigoCedente uses the first
// form.
std::string TRUDaCaixaEconomicaSICOB::CalcularDVCedente(bool usaAgencia) {
  const TRUDaCedente& c = Cedente();
  return dvAscendente(Modulo, usaAgencia ? Right(c.Agencia(), 4) + Right(c.CodigoCedente, 11)
                                         : Right(c.CodigoCedente, 8));
}

// The width changes the result, not just the text, because the padding zeros move the branch to
// other weights. With an eight-position code the last four branch digits get weights 2 to 5 from
// the right; with twelve positions they get 6 to 9.
std::string TRUDaCaixaEconomicaSICOB::CalcularDVAgenciaCedente(bool curto) {
  const TRUDaCedente& c = Cedente();
  return dvAscendente(Modulo, c.Agencia() + PadLeft(Right(c.CodigoCedente, 8), curto ? 8 : 12, '0'));
}

// Joins number and digit with a hyphen: number 123 in wallet "CR" prints as "9000000123-1".
std::string TRUDaCaixaEconomicaSICOB::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return MontarNossoNumeroComposto(t) + "-" + CalcularDigitoVerificador(t);
}

// Branch "1234" and code "00300001234" give "1234.003.00001234-3": the weighted sum is 96, the
// remainder 8, and 11 - 8 = 3. Without punctuation that is 4 + 3 + 8 + 1 = 16 digits, exactly the
// width of the beneficiary field in the CNAB 400 header and detail. A change to this format
// therefore changes those records as well.
std::string TRUDaCaixaEconomicaSICOB::CampoCodigoCedente() {
  const TRUDaCedente& c = Cedente();
  const std::string codigo = PadLeft(Right(c.CodigoCedente, 11), 11, '0');
  return Right(c.Agencia(), 4) + "." + Copy(codigo, 1, 3) + "." + Right(c.CodigoCedente, 8) + "-" +
         CalcularDVCedente(true);
}

// The title plays no part; every title of the same beneficiary gets the same text.
std::string TRUDaCaixaEconomicaSICOB::MontarCampoCodigoCedente(TRUDaTitulo&) { return CampoCodigoCedente(); }

std::string TRUDaCaixaEconomicaSICOB::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const std::string composto = MontarNossoNumeroComposto(t);
  const std::string codigo = PadLeft(Right(c.CodigoCedente, 11), 11, '0');
  // Both forms must total 25 positions. The short number gives 10 + 4 + 11, and the long one gives
  // 5 + 4 + 2 + 14. In the long form the leading "8" of the 15-position number is dropped and only
  // the last five digits of the beneficiary code are kept.
  const std::string livre = Len(composto) <= 11 ? composto + Right(c.Agencia(), 4) + codigo
                                                : Right(codigo, 5) + Right(c.Agencia(), 4) + "87" + Right(composto, 14);
  // Bank 3, currency 1, due factor 4, amount 10 and free field 25 make 43 positions; the general
  // check digit brings the barcode to 44.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               livre);
}

// --- code tables -----------------------------------------------------------------------

TO TRUDaCaixaEconomicaSICOB::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // The layout must be chosen before the lookup, as code 6 is a payment in one table and a change
  // of company use in the other. The type is read only when a row was found.
  const bool achou = c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo);
  return achou ? tipo : TO::toTipoOcorrenciaNenhum;
}

std::string TRUDaCaixaEconomicaSICOB::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  // Empty means that the type has no code in the current layout; TipoOcorrenciaToDescricao depends
  // on this to stop early.
  return {};
}

// Both steps read the table of the same layout, so the number always belongs to the text. A
// payment reads "06-Liquidação" under c240 and "21-Liquidação" otherwise.
std::string TRUDaCaixaEconomicaSICOB::TipoOcorrenciaToDescricao(TO v) {
  const std::string codigo = TipoOcorrenciaToCod(v);
  if (codigo.empty()) return {};
  const int n = static_cast<int>(StrToIntDef(codigo, 0));
  const char* texto = c240(RUDaBoleto()) ? tabela::Texto(kRetorno240, n) : tabela::Texto(kRetorno400, n);
  return texto != nullptr ? texto : "";
}

// Independent of the layout. Code 1 has no case of its own: like any unknown code it ends as a
// registration.
TO TRUDaCaixaEconomicaSICOB::CodOcorrenciaToTipoRemessa(int codigo) {
  switch (codigo) {
    case 2: return TO::toRemessaBaixar;
    case 4: return TO::toRemessaConcederAbatimento;
    case 5: return TO::toRemessaCancelarAbatimento;
    case 6: return TO::toRemessaAlterarVencimento;
    case 7: return TO::toRemessaAlterarControleParticipante;
    case 8: return TO::toRemessaAlterarNumeroControle;
    case 9: return TO::toRemessaProtestar;
    case 10: return TO::toRemessaCancelarInstrucaoProtestoBaixa;
    case 11: return TO::toRemessaDispensarJuros;
    case 12: return TO::toRemessaAlterarNomeEnderecoSacado;
    case 31: return TO::toRemessaOutrasOcorrencias;
    case 32: return TO::toRemessaCancelarDesconto;
    default: return TO::toRemessaRegistrar;
  }
}

// The type selects the table before the number is looked up, since one number has several
// meanings. Reason 8 is "08-Nosso número inválido." for a refused entry, "08-Em Cartório." for a
// payment and "08-Custas de Protesto" for a fee. Other types and unlisted reasons give an empty
// text.
std::string TRUDaCaixaEconomicaSICOB::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoOutrosDadosRejeitada:
    case TO::toRetornoInstrucaoRejeitada:
    // A confirmed entry shares the rejection table, so a reason on it is also described from
    // there.
    case TO::toRetornoRegistroConfirmado:
    case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kRejeicoes, motivo); break;
    case TO::toRetornoBaixado:
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro: texto = tabela::Texto(kCanais, motivo); break;
    case TO::toRetornoDebitoTarifas: texto = tabela::Texto(kTarifas, motivo); break;
    default: break;
  }
  return texto != nullptr ? texto : "";
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaCaixaEconomicaSICOB::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  // Each field is given by start, length and content, and each start equals the previous start
  // plus its length, up to position 400. When one width changes, every later start must follow.
  // The sequence is fixed at 000001, so this record has to be the first in the list.
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 16, PadLeft(Digits(CampoCodigoCedente()), 16, '0'), "Código do cedente")(43, 4, Replicate(' ', 4), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")
   (80, 15, PadRight("C ECON FEDERAL", 15), "Nome do banco")(95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data")
   (101, 289, Replicate(' ', 289), "Brancos")(390, 5, IntZero(numeroRemessa, 5), "Número da remessa")
   (395, 6, "000001", "Sequencial");
  // Upper case is applied to the finished record, so names taken from the registration need no
  // treatment of their own.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Appends one detail record for the title. It also changes the title: without a valid protest
// date, Instrucao1 is overwritten and stays so after the call.
void TRUDaCaixaEconomicaSICOB::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const int carteira = CarteiraToCodigo(t.Carteira());
  // These defaults go out when the title number is not sent: zeros in the number field and a blank
  // digit.
  std::string nossoNumero = Replicate('0', 20), digito = " ";
  // Wallets 14 and 41 always send their number. Wallet 12 sends it only when the beneficiary
  // issues the slip, and wallet 11 never does.
  if (carteira == 14 || carteira == 41 || (carteira == 12 && c.ResponEmissao == TRUDaResponEmissao::tbCliEmite)) {
    nossoNumero = MontarNossoNumeroComposto(t);
    digito = CalcularDigitoVerificador(t);
  }
  const std::string dataJuros =
      t.ValorMoraJuros.isPositive() ? DataOuZeros(t.DataMoraJuros, "ddmmyy") : std::string("000000");
  // Protest needs a date that is set and falls after the due date; on the due date itself it does
  // not count. Due on the 10th with protest on the 15th gives 5 days in the field at 392,
  // otherwise that field is "00".
  const bool protesto = DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento();
  // Must happen before the record is built, because the field at 157 reads Instrucao1 from the
  // title.
  if (!protesto) t.Instrucao1 = "07";
  std::string dataDesconto = "000000";
  // Without a discount the date stays zero. With one, the date is written only when later than 1
  // January 2000; any earlier date is replaced by the fixed 777777.
  if (t.ValorDesconto.isPositive())
    dataDesconto = t.DataDesconto > rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy") : "777777";
  std::string mensagem;
  // The joined text only shows whether there is any message at all. That test guards the access to
  // the first line, which would be invalid on an empty list; lines after the first are not sent.
  for (const auto& l : t.Mensagem) mensagem += l;
  // The fine in cents, as every amount of the record.
  const std::int64_t multa = t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2);

  // Carries the title along with the record. Amounts enter as cents: a 2% fine on 1000.00 is
  // 20.00, so 2000 is written as "0000002000".
  TRegistroCNAB r("detalhe", &t);
  // Agreements longer than six characters use record type 7, shorter ones type 1. The return
  // reader accepts both types as titles.
  r(1, 1, Len(Trim(c.Convenio)) > 6 ? "7" : "1", "Identificação")
   (2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 16, PadLeft(Digits(CampoCodigoCedente()), 16, '0'), "Código do cedente")(34, 2, "  ", "Brancos")
   (36, 2, "00", "Taxa de permanência")(38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (63, 10, PadLeft(nossoNumero, 10), "Nosso número")(73, 1, digito, "Dígito do nosso número")
   (74, 3, "   ", "Brancos")
   (77, 30, PadRight(mensagem.empty() ? std::string() : t.Mensagem[0], 30), "Mensagem")
   (107, 2, IntZero(carteira, 2), "Carteira")(109, 2, convenio400::CodigoMovimento(t.OcorrenciaOriginal.Tipo), "Comando")
   (111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "104", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, convenio400::CodigoEspecie(t.EspecieDoc), "Espécie")
   (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 2, PadLeft(t.Instrucao1, 2, '0'), "Instrução 1")
   (159, 2, PadLeft(t.Instrucao2, 2, '0'), "Instrução 2")(161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, dataDesconto, "Data do desconto")(180, 13, cents(t.ValorDesconto, 13), "Desconto")
   (193, 13, cents(t.ValorIOF, 13), "IOF")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
   (219, 2, s.Pessoa == TRUDaPessoa::pFisica ? "01" : "02", "Tipo do sacado")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do sacado")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")
   (275, 40, PadRight(Trim(s.Logradouro) + ", " + Trim(s.Numero) + " " + Trim(s.Complemento), 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadLeft(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(Trim(s.Cidade), 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")(352, 6, dataJuros, "Data de juros")
   (358, 10, IntZero(multa, 10), "Valor da multa")(368, 22, PadRight(s.NomeSacado, 22), "Sacador")
   (390, 2, "00", "Instrução 3")
   (392, 2, protesto ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2) : "00", "Dias de protesto")
   (394, 1, "1", "Moeda")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The sequence was taken from the list size plus one before this push, so the first detail after
  // the header is 000002. Any line added to the list in between shifts the numbering.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// One type position, 393 blanks and six sequence digits make 400. The size is read before the
// push: a header and three details give 000005. Nothing may be appended after this record.
void TRUDaCaixaEconomicaSICOB::GerarRegistroTrailler400(TStringList& remessa) {
  remessa.push_back("9" + Replicate(' ', 393) + IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6));
}

// Needs at least one line in the return, as it reads the first one directly. Columns count from 1,
// and the return places the file number at 101, not where the remittance header writes its own.
void TRUDaCaixaEconomicaSICOB::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes a non-numeric bank field fail the comparison as well. The check comes
  // before any assignment, so a file of another bank leaves the boleto and the beneficiary
  // unchanged.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string conta = Trim(Col(h, 32, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  // Branch and account are passed on before the beneficiary is touched, so the check compares
  // against the registered data and not against values just copied from the file.
  ValidarDadosRetorno(agencia, conta);
  // The registered beneficiary is replaced only when the caller asked for it; otherwise the header
  // only supplies the file number and date.
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = Col(h, 31, 1);
    c.SetConta(conta);
    c.ContaDigito = Col(h, 40, 1);
    c.CodigoCedente = Col(h, 150, 7);
  }
}

// Titles come in records 1 and 7.
bool TRUDaCaixaEconomicaSICOB::EhDetalheRetorno400(char tipo) const { return tipo == '1' || tipo == '7'; }

// Copies the fixed columns of one record into the title. Reasons go into the title's own lists,
// and the occurrence collection passed in is not used.
void TRUDaCaixaEconomicaSICOB::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  TRUDaCedente& c = Cedente();
  // Set before the number is read, because the length limit below depends on the wallet.
  t.SetCarteira(Col(l, 107, 2));
  t.SeuNumero = Col(l, 39, 25);
  // The number and its digit: the number is as long as the wallet's size allows.
  const std::size_t maximo =
      static_cast<std::size_t>(CalcularTamMaximoNossoNumero(t.Carteira(), "", c.Convenio));
  // The field holds eleven positions, number and digit together. With a limit of 10, "90000001231"
  // is stored as "9000000123" and the digit is dropped.
  t.SetNossoNumero(Copy(Digits(Col(l, 63, 11)), 1, maximo));
  t.SetCarteira(Col(l, 107, 2));
  const std::int64_t ocorrencia = StrToIntDef(Col(l, 109, 2), 0);
  // The 400 table applies only while the boleto's layout is not c240; with c240 set, the same code
  // would yield a different type. An unreadable code counts as 0 and gives toTipoOcorrenciaNenhum.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(ocorrencia));
  // Both lists receive one entry each, so their indexes stay paired even when the description is
  // empty. Under the 400 table, occurrence 2 with reason "08" is a write-off and reads "08-Em
  // Cartório."; occurrence 5 has no reason table and adds an empty text.
  if (ocorrencia >= 2 && ocorrencia <= 10) {
    t.MotivoRejeicaoComando.push_back(Col(l, 87, 2));
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToInt(Col(l, 87, 2)))));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  // Amount columns hold cents without a separator, so "0000000123456" becomes 1234.56. Most are 13
  // wide, but the collection expense below has only 7.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
  t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  if (StrToIntDef(Col(l, 176, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 294, 6));
}

}  // namespace boleto
