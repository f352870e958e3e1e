/*
 * Resolves return occurrence codes by searching two tables in turn, first the one of the requested
 * layout and then the one common to both layouts. Types are turned back into codes in the same
 * order, and a description is found by going from type to code and from code to text. Remittance
 * codes have a separate table that does not depend on the layout. The tables are constants and no
 * state is kept between calls, so an answer depends on the arguments alone.
 */
#include "boleto/banks/RUDaOcorrenciasCompartilhadas.h"

#include "boleto/RUDaBoletoUtil.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto::ocorrencias {

namespace {
using TO = TRUDaTipoOcorrencia;

// Rows searched first for the 240 layout. A number here may mean something else in the 400 table:
// 24 is the withdrawal from the notary here and an entry rejected for its postal code there. Each
// text repeats its own number, so a row that changes its code must change its text too.
constexpr tabela::Ocorrencia kRetorno240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, TO::toRetornoBaixadoFrancoPagamento, "15-Franco de Pagamento"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {26, TO::toRetornoComandoRecusado, "26-Instrução Rejeitada"},
    {27, TO::toRetornoRecebimentoInstrucaoAlterarDados, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, TO::toRetornoAcertoDadosRateioCredito, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, TO::toRetornoCancelamentoDadosRateio, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, TO::toRetornoConfirmacaoEmailSMS, "36-Confirmação de Envio de E-mail/SMS"},
    {37, TO::toRetornoEmailSMSRejeitado, "37-Envio de E-mail/SMS Rejeitado"},
    {38, TO::toRetornoAlterarPrazoLimiteRecebimento, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, TO::toRetornoAlteracaoSeuNumero, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, TO::toRetornoAcertoControleParticipante, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, TO::toRetornoAlterarSacadorAvalista, "43-Confirmação da Alteração dos Dados do Sacador/Avalista"},
    {44, TO::toRetornoChequeDevolvido, "44-Título Pago com Cheque Devolvido"},
    {45, TO::toRetornoChequeCompensado, "45-Título Pago com Cheque Compensado"},
    {46, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, TO::toRetornoProtestoImediatoFalencia, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, TO::toRemessaTransferenciaCarteira, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, TO::toRetornoTipoCobrancaAlterado, "49-Alteração de Contrato de Cobrança"},
    {50, TO::toRetornoChequePendenteCompensacao, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Pagador"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA recusado pela CIP"},
    {54, TO::toRetornoBaixaTituloNegativadoSemProtesto, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"}};

// Rows searched first for the other layout. Several types appear here under another number than in
// the 240 table, such as toRetornoComandoRecusado, which is 32 here and 26 there; a code is
// therefore meaningful only together with its layout.
constexpr tabela::Ocorrencia kRetorno400[] = {
    {10, TO::toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Agência"},
    {15, TO::toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {16, TO::toRetornoTituloPagoEmCheque, "16-Titulo Pago em Cheque - Vinculado"},
    {18, TO::toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {21, TO::toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {22, TO::toRetornoTituloPagamentoCancelado, "22-Titulo com Pagamento Cancelado"},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada por CEP Irregular"},
    {25, TO::toRetornoProtestoImediatoFalencia, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, TO::toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {32, TO::toRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, TO::toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, TO::toRetornoEstornoPagamento, "40-Estorno de Pagamento"},
    {55, TO::toRetornoTituloSustadoJudicialmente, "55-Sustado Judicial"},
    {68, TO::toRetornoAcertoDadosRateioCredito, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, TO::toRetornoCancelamentoDadosRateio, "69-Cancelamento dos Dados do Rateio"},
    {74, TO::toRetornoConfirmacaoPedidoExclNegativacao, "74-Confirmação Pedido de Exclusão de Negatativação"}};

// The second table searched, whatever the layout. None of its numbers occurs in the two layout
// tables; one that was repeated there would hide the row here for that layout.
constexpr tabela::Ocorrencia kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {9, TO::toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "17-Liquidação após baixa ou Título não registrado"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {29, TO::toRetornoOcorrenciasDoSacado, "29-Ocorrências do Pagador"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {35, TO::toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
    {73, TO::toRetornoConfirmacaoRecebPedidoNegativacao, "73-Confirmação Recebimento Pedido de Negativação"}};

// Numbers of the outgoing direction, which must not be mixed with the return tables: 9 asks for a
// protest here, while in a return it reports an automatic write-off. Code 1 has no row and reaches
// registration through the fallback of CodOcorrenciaToTipoRemessa.
constexpr tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle},
    {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {19, TO::toRemessaCancelarInstrucaoProtesto},
    {22, TO::toRemessaTransfCessaoCreditoIDProd10},
    {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira},
    {31, TO::toRemessaOutrasOcorrencias},
    {68, TO::toRemessaAcertarRateioCredito},
    {69, TO::toRemessaCancelarRateioCredito}};

// The single test that chooses between the layout tables; any value other than c240 is handled as
// 400, which would include a layout added to the enum later.
bool c240(TRUDaLayoutRemessa layout) { return layout == TRUDaLayoutRemessa::c240; }
}  // namespace

// The layout decides before the common rows do. Code 15 is toRetornoBaixadoFrancoPagamento in c240
// and toRetornoLiquidadoEmCartorio in 400; code 6 is missing from both layout tables and is found
// as toRetornoLiquidado in the common one; code 99 is in no table and ends as
// toRetornoOutrasOcorrencias.
TO CodOcorrenciaToTipo(int codigo, TRUDaLayoutRemessa layout) {
  TO tipo;
  if (c240(layout) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo)) return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  return TO::toRetornoOutrasOcorrencias;
}

// Searches by type in the same order as CodOcorrenciaToTipo, which matters for a type listed
// twice: toRetornoRecebimentoInstrucaoSustarProtesto has row 46 in the 240 table and row 20 in the
// common one, so it gives "46" for c240 and "20" for 400.
std::string TipoOcorrenciaToCod(TO tipo, TRUDaLayoutRemessa layout) {
  if (tipo == TO::toRetornoRegistroConfirmado) return "02";
  std::string codigo;
  if (c240(layout) ? tabela::Codigo(kRetorno240, tipo, codigo) : tabela::Codigo(kRetorno400, tipo, codigo))
    return codigo;
  if (tabela::Codigo(kRetornoComum, tipo, codigo)) return codigo;
  // The same answer as for a confirmed registration, so a caller cannot tell from the code alone
  // that the type had no row.
  return "02";
}

// Goes through the code instead of searching by type, which keeps the text in step with what
// TipoOcorrenciaToCod returns: toRetornoLiquidado becomes "06", then 6, then "06-Liquidação
// Normal". A type without a row takes the text of the fallback code, 2.
std::string TipoOcorrenciaToDescricao(TO tipo, TRUDaLayoutRemessa layout) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(tipo, layout), 0));
  const char* texto = c240(layout) ? tabela::Texto(kRetorno240, codigo) : tabela::Texto(kRetorno400, codigo);
  if (texto == nullptr) texto = tabela::Texto(kRetornoComum, codigo);
  // A std::string must not be built from a null pointer, hence the test before the conversion.
  return texto != nullptr ? texto : "";
}

TO CodOcorrenciaToTipoRemessa(int codigo) {
  // Has no value until the lookup finds a row, so the fallback must be chosen by the lookup's
  // result and not by looking at this variable.
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

}  // namespace boleto::ocorrencias
