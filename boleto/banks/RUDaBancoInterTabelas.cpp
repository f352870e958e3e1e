// Banco Inter code tables: return occurrences, remittance movements and the reason
// texts (Banco BS2 uses the same).
#include "boleto/banks/RUDaBancoInter.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Used only to go from a code to a kind, so each code must appear once. It stays apart from
// kCodigos, which serves the opposite direction and may repeat a code: 7 stands there for two
// kinds, but is read here as toRetornoBaixaSimples.
const tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoBaixaSimples},
};

// The kinds that are looked up first, then the rest; the two groups do not overlap.
const tabela::CodigoTipo kCodigos[] = {
    {59, TO::toRetornoBaixaCreditoCCAtravesSispag},
    {72, TO::toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp},
    {76, TO::toRetornoChequeCompensado},
    {69, TO::toRetornoChequeDevolvido},
    {65, TO::toRetornoChequePendenteCompensacao},
    {73, TO::toRetornoConfirmacaoEntradaCobrancaSimples},
    {64, TO::toRetornoEntradaConfirmadaRateioCredito},
    {71, TO::toRetornoEntradaRegistradaAguardandoAvaliacao},
    {7, TO::toRetornoLiquidadoParcialmente},
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada},
    {5, TO::toRetornoAlteracaoDadosBaixa},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoBaixaSimples},
    {8, TO::toRetornoLiquidadoEmCartorio},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado},
    {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado},
    {15, TO::toRetornoBaixaRejeitada},
    {16, TO::toRetornoInstrucaoRejeitada},
    {17, TO::toRetornoAlteracaoDadosRejeitados},
    {18, TO::toRetornoCobrancaContratual},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {25, TO::toRetornoAlegacaoDoSacado},
    {26, TO::toRetornoTarifaAvisoCobranca},
    {27, TO::toRetornoTarifaExtratoPosicao},
    {28, TO::toRetornoTarifaDeRelacaoDasLiquidacoes},
    {29, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos},
    {30, TO::toRetornoDebitoTarifas},
    {32, TO::toRetornoBaixaPorProtesto},
    {33, TO::toRetornoCustasProtesto},
    {34, TO::toRetornoCustasSustacao},
    {35, TO::toRetornoCustasCartorioDistribuidor},
    {36, TO::toRetornoCustasEdital},
    {37, TO::toRetornoTarifaEmissaoBoletoEnvioDuplicata},
    {38, TO::toRetornoTarifaInstrucao},
    {39, TO::toRetornoTarifaOcorrencias},
    {40, TO::toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata},
    {41, TO::toRetornoDebitoMensalTarifasExtradoPosicao},
    {42, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes},
    {43, TO::toRetornoDebitoMensalTarifasManutencaoTitulosVencidos},
    {44, TO::toRetornoDebitoMensalTarifasOutrasOcorrencias},
    {45, TO::toRetornoDebitoMensalTarifasProtestos},
    {46, TO::toRetornoDebitoMensalTarifasSustacaoProtestos},
    {47, TO::toRetornoBaixaTransferenciaParaDesconto},
    {48, TO::toRetornoCustasSustacaoJudicial},
    {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {52, TO::toRetornoTarifaMensalBaixasCarteira},
    {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {54, TO::toRetornoTarifaMensalLiquidacoesCarteira},
    {55, TO::toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira},
    {56, TO::toRetornoCustasIrregularidade},
    {57, TO::toRetornoInstrucaoCancelada},
    {60, TO::toRetornoEntradaRejeitadaCarne},
    {61, TO::toRetornoTarifaEmissaoAvisoMovimentacaoTitulos},
    {62, TO::toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos},
    {63, TO::toRetornoTituloSustadoJudicialmente},
    {74, TO::toRetornoInstrucaoNegativacaoExpressaRejeitada},
    {75, TO::toRetornoConfRecebimentoInstEntradaNegativacaoExpressa},
    {77, TO::toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa},
    {78, TO::toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa},
    {79, TO::toRetornoNegativacaoExpressaInformacional},
    {80, TO::toRetornoConfEntradaNegativacaoExpressaTarifa},
    {82, TO::toRetornoConfCancelamentoNegativacaoExpressaTarifa},
    {83, TO::toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa},
    {85, TO::toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {86, TO::toRetornoTarifaEmailCobrancaAtivaEletronica},
    {87, TO::toRetornoTarifaSMSCobrancaAtivaEletronica},
    {88, TO::toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {89, TO::toRetornoTarifaMensalEmailCobrancaAtivaEletronica},
    {90, TO::toRetornoTarifaMensalSMSCobrancaAtivaEletronica},
    {91, TO::toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa},
    {92, TO::toRetornoTarifaMensalCancelamentoNegativacaoExpressa},
    {93, TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao},
};

// Keyed by the numeric code, not by the kind, so a kind reaches its text only through
// TipoOcorrenciaToCod. Codes without a row have an empty description.
const tabela::CodigoTexto kDescricoes[] = {
    {2, "02-Entrada Confirmada"}, {3, "03-Entrada Rejeitada"}, {6, "06-Liquidação Normal"}, {7, "07-Baixa Simples"}};

// Remittance movements have their own numbering: 6 is a change of due date here, but a liquidation
// in kRetorno. Code 1 has no row because the lookup falls back to toRemessaRegistrar.
const tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaCancelarInstrucaoProtesto},
    {11, TO::toRemessaProtestoFinsFalimentares},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {30, TO::toRemessaExcluirSacadorAvalista},
    {31, TO::toRemessaOutrasAlteracoes},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente},
    {35, TO::toRemessaCancelarInstrucao},
    {37, TO::toRemessaAlterarVencimentoSustarProtesto},
    {38, TO::toRemessaCedenteDiscordaSacado},
    {47, TO::toRemessaCedenteSolicitaDispensaJuros},
};

// Reason texts of the bank, by occurrence kind and code (the rows whose wording is known).
struct Motivo {
  // A reason code has meaning only together with its kind. Reason 14 has a text for a refused
  // entry, but under toRetornoInstrucaoRejeitada it gets the generic one.
  TO tipo;
  // Kept as a number, so leading zeros in a file do not matter; values here reach four digits.
  int codigo;
  // Returned as it stands, without the code in front, unlike the generic text for unlisted
  // reasons.
  const char* texto;
};
// Searched from the top, and the first row matching both kind and code wins. A row for
// toRetornoEntradaRejeitadaCarne would never be found, because the search replaces that kind with
// toRetornoRegistroRecusado; put such reasons under the latter.
const Motivo kMotivos[] = {
    {TO::toRetornoRegistroConfirmado, 1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    {TO::toRetornoInstrucaoCancelada, 1156, "NÃO PROTESTAR"},
    {TO::toRetornoInstrucaoCancelada, 2261, "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
    {TO::toRetornoCobrancaContratual, 41, "AUTOMATICAMENTE REJEITADA"},
    {TO::toRetornoRegistroRecusado, 14,
     "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {TO::toRetornoInstrucaoRejeitada, 6, "NOSSO NÚMERO IGUAL A ZEROS"},
    {TO::toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
    {TO::toRetornoBaixaRejeitada, 5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {TO::toRetornoChequeDevolvido, 13, "CONTA ENCERRADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {TO::toRetornoAlteracaoDadosRejeitados, 11, "CEP INVÁLIDO"},
    {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3301, "CGC/CPF DO SACADO INVÁLIDO/INCORRETO"},
};

}  // namespace

// LerDetalheRetorno400 passes the two-digit occurrence of each return line through here and then
// tests the result for a refused entry, so the row for code 3 is what makes the bank's rejection
// text get stored.
TO TRUDaBancoInter::CodOcorrenciaToTipo(int codigo) {
  // Left unset on purpose of the lookup: it is read only on the branch where a match was reported.
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toTipoOcorrenciaNenhum;
}

// Not the inverse of CodOcorrenciaToTipo, since it searches the larger table.
// toRetornoBaixaCreditoCCAtravesSispag gives code 59, yet 59 read from a file gives
// toTipoOcorrenciaNenhum.
std::string TRUDaBancoInter::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // A kind without a row, toTipoOcorrenciaNenhum among them, is given "02", so callers cannot tell
  // it from a confirmed entry by the code alone.
  return tabela::Codigo(kCodigos, v, codigo) ? codigo : "02";
}

std::string TRUDaBancoInter::TipoOcorrenciaToDescricao(TO v) {
  // Goes from kind to code to text: toRetornoLiquidado gives code 6 and then "06-Liquidação
  // Normal". The fallback code carries over, so a kind unknown to kCodigos is described as
  // "02-Entrada Confirmada". toRetornoLiquidadoEmCartorio has code 8, which has no text, and the
  // null pointer must be turned into an empty string before a std::string is built from it.
  const char* texto = tabela::Texto(kDescricoes, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

std::string TRUDaBancoInter::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // Rejected carnê entries share the list of rejected entries.
  const TO grupo = v == TO::toRetornoEntradaRejeitadaCarne ? TO::toRetornoRegistroRecusado : v;
  // Both fields must match. A rejected carnê entry with reason 14 was moved to the refused group
  // above, so it finds the text about a nosso número already registered.
  for (const auto& m : kMotivos)
    if (m.tipo == grupo && m.codigo == motivo) return m.texto;
  // An unlisted reason still shows its number, padded to two digits: 7 gives "07 - Outros
  // Motivos". Copy holds the prefix to two characters.
  return Copy(IntZero(motivo, 2), 1, 2) + " - Outros Motivos";
}

// Unlike the return lookup, this one has no "none" result: a code missing from kRemessa, whether 1
// or an unknown one, is taken as a registration.
TO TRUDaBancoInter::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

}  // namespace boleto
