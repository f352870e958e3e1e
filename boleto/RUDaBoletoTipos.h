/*
 * Defines the enumerations and gives each one a conversion to its name, a conversion from its name
 * and a count. Every enumeration starts as a list macro that takes another macro, X, and applies
 * it to each name; here X produces the enumerators, and the source file passes its own X to the
 * same lists to produce the text. No enumerator is given an explicit number, so its position in
 * the list, from 0, is its value and also the index used to find its name. EnumCount returns the
 * list length as a literal, which has to change together with the list.
 */
#pragma once
// Enumerations of the bank slip component. Their value names are stored as text
// (bank agreement rows, INI files), so each list below is the one source of both the
// C++ enumerators and their names: keep every name letter for letter and in order.
#include <cstdint>
#include <optional>
#include <string_view>

namespace boleto {

// Applies X to each name in turn. The list holds no commas, because X supplies them. Positions
// become values: cobNenhum is 0, cobBancoDoBrasil 1, cobBradesco 5 and cobBancoQITechSCD 54.
// Inserting a name in the middle raises the number of each one after it, while the stored text
// stays the same, so only code that keeps the numbers would notice. Each line but the last ends in
// a backslash; a line comment placed inside the list would swallow the entries that follow it.
#define RUDA_ENUM_TRUDATIPOCOBRANCA(X) \
  X(cobNenhum) \
  X(cobBancoDoBrasil) \
  X(cobSantander) \
  X(cobCaixaEconomica) \
  X(cobCaixaSicob) \
  X(cobBradesco) \
  X(cobItau) \
  X(cobBancoMercantil) \
  X(cobSicred) \
  X(cobBancoob) \
  X(cobBanrisul) \
  X(cobBanestes) \
  X(cobHSBC) \
  X(cobBancoDoNordeste) \
  X(cobBRB) \
  X(cobBicBanco) \
  X(cobBradescoSICOOB) \
  X(cobBancoSafra) \
  X(cobSafraBradesco) \
  X(cobBancoCECRED) \
  X(cobBancoDaAmazonia) \
  X(cobBancoDoBrasilSICOOB) \
  X(cobUniprime) \
  X(cobUnicredRS) \
  X(cobBanese) \
  X(cobCrediSIS) \
  X(cobUnicredES) \
  X(cobBancoCresolSCRS) \
  X(cobCitiBank) \
  X(cobBancoABCBrasil) \
  X(cobDaycoval) \
  X(cobUniprimeNortePR) \
  X(cobBancoPine) \
  X(cobBancoPineBradesco) \
  X(cobUnicredSC) \
  X(cobBancoAlfa) \
  X(cobBancoDoBrasilAPI) \
  X(cobBancoDoBrasilWS) \
  X(cobBancoCresol) \
  X(cobMoneyPlus) \
  X(cobBancoC6) \
  X(cobBancoRendimento) \
  X(cobBancoInter) \
  X(cobBancoSofisaSantander) \
  X(cobBS2) \
  X(cobPenseBankAPI) \
  X(cobBTGPactual) \
  X(cobBancoOriginal) \
  X(cobBancoVotorantim) \
  X(cobBancoPefisa) \
  X(cobBancoFibra) \
  X(cobBancoSofisaItau) \
  X(cobBancoIndustrialBrasil) \
  X(cobBancoAthenaBradesco) \
  X(cobBancoQITechSCD)

// The toRemessa names come first, up to toRemessaHibrido, and the toRetorno names follow.
// toTipoOcorrenciaNenhum sits among the latter, well down the list, so it is not 0: a
// value-initialized variable holds toRemessaRegistrar, and code that means "none" has to assign
// toTipoOcorrenciaNenhum explicitly. Several entries differ only slightly, such as
// toRetornoConfInstrucaoSustacaoProtesto and toRetornoConfInstrucaoSustarProtesto, and they are
// distinct values. Spellings such as toRetornoExcusaoNegativacaoOutrosMotivos are part of the
// stored text, so changing one would stop existing data from being recognized.
#define RUDA_ENUM_TRUDATIPOOCORRENCIA(X) \
  X(toRemessaRegistrar) \
  X(toRemessaBaixar) \
  X(toRemessaDebitarEmConta) \
  X(toRemessaConcederAbatimento) \
  X(toRemessaCancelarAbatimento) \
  X(toRemessaConcederDesconto) \
  X(toRemessaCancelarDesconto) \
  X(toRemessaAlterarVencimento) \
  X(toRemessaAlterarVencimentoSustarProtesto) \
  X(toRemessaProtestar) \
  X(toRemessaSustarProtesto) \
  X(toRemessaCancelarInstrucaoProtestoBaixa) \
  X(toRemessaCancelarInstrucaoProtesto) \
  X(toRemessaDispensarJuros) \
  X(toRemessaAlterarNomeEnderecoSacado) \
  X(toRemessaAlterarNumeroControle) \
  X(toRemessaOutrasOcorrencias) \
  X(toRemessaAlterarControleParticipante) \
  X(toRemessaAlterarSeuNumero) \
  X(toRemessaTransfCessaoCreditoIDProd10) \
  X(toRemessaTransferenciaCarteira) \
  X(toRemessaDevTransferenciaCarteira) \
  X(toRemessaDesagendarDebitoAutomatico) \
  X(toRemessaAcertarRateioCredito) \
  X(toRemessaCancelarRateioCredito) \
  X(toRemessaAlterarUsoEmpresa) \
  X(toRemessaNaoProtestar) \
  X(toRemessaProtestoFinsFalimentares) \
  X(toRemessaBaixaporPagtoDiretoCedente) \
  X(toRemessaCancelarInstrucao) \
  X(toRemessaAlterarVencSustarProtesto) \
  X(toRemessaCedenteDiscordaSacado) \
  X(toRemessaCedenteSolicitaDispensaJuros) \
  X(toRemessaOutrasAlteracoes) \
  X(toRemessaAlterarModalidade) \
  X(toRemessaAlterarExclusivoCliente) \
  X(toRemessaNaoCobrarJurosMora) \
  X(toRemessaCobrarJurosMora) \
  X(toRemessaAlterarValorTitulo) \
  X(toRemessaExcluirSacadorAvalista) \
  X(toRemessaAlterarNumeroDiasProtesto) \
  X(toRemessaAlterarPrazoProtesto) \
  X(toRemessaAlterarPrazoDevolucao) \
  X(toRemessaAlterarOutrosDados) \
  X(toRemessaAlterarDadosEmissaoBloqueto) \
  X(toRemessaAlterarProtestoDevolucao) \
  X(toRemessaAlterarDevolucaoProtesto) \
  X(toRemessaNegativacaoSerasa) \
  X(toRemessaExcluirNegativacaoSerasa) \
  X(toRemessaAlterarJurosMora) \
  X(toRemessaAlterarMulta) \
  X(toRemessaDispensarMulta) \
  X(toRemessaAlterarDesconto) \
  X(toRemessaNaoConcederDesconto) \
  X(toRemessaAlterarValorAbatimento) \
  X(toRemessaAlterarPrazoLimiteRecebimento) \
  X(toRemessaDispensarPrazoLimiteRecebimento) \
  X(toRemessaAlterarNumeroTituloBeneficiario) \
  X(toRemessaAlterarDadosPagador) \
  X(toRemessaAlterarDadosSacadorAvalista) \
  X(toRemessaRecusaAlegacaoPagador) \
  X(toRemessaAlterarDadosRateioCredito) \
  X(toRemessaPedidoCancelamentoDadosRateioCredito) \
  X(toRemessaPedidoDesagendamentoDebietoAutom) \
  X(toRemessaAlterarEspecieTitulo) \
  X(toRemessaAlterarContratoCobran) \
  X(toRemessaNegativacaoSemProtesto) \
  X(toRemessaBaixaTituloNegativadoSemProtesto) \
  X(toRemessaAlterarValorMinimo) \
  X(toRemessaAlterarValorMaximo) \
  X(toRemessaExcluirNegativacaoSerasaBaixar) \
  X(toRemessaPedidoNegativacao) \
  X(toRemessaExcluirNegativacaoBaixar) \
  X(toRemessaExcluirNegativacaoManterEmCarteira) \
  X(toRemessaSustarProtestoBaixarTitulo) \
  X(toRemessaSustarProtestoManterCarteira) \
  X(toRemessaRecusaAlegacaoSacado) \
  X(toRemessaProtestoAutomatico) \
  X(toRemessaAlterarStatusDesconto) \
  X(toRemessaProtestarUrgente) \
  X(toRemessaRegistrarDireta) \
  X(toRemessaAlterarNumeroDiasBaixa) \
  X(toRemessaAlterarValorMinimoMaximo) \
  X(toRemessaAlteracaoQuantidadeParcela) \
  X(toRemessaAlteracaoValorNominal) \
  X(toRemessaNaoBaixarAutomaticamente) \
  X(toRemessaAlteracaoPercentualParaMinimo) \
  X(toRemessaAlteracaoPercentualParaMaximo) \
  X(toRemessaAlteracaoPercentualParaMinimoMaximo) \
  X(toRemessaProrrogarVencimento) \
  X(toRemessaHibrido) \
  X(toRetornoAbatimentoCancelado) \
  X(toRetornoAbatimentoConcedido) \
  X(toRetornoAcertoControleParticipante) \
  X(toRetornoAcertoDadosRateioCredito) \
  X(toRetornoAcertoDepositaria) \
  X(toRetornoAguardandoAutorizacaoProtestoEdital) \
  X(toRetornoAlegacaoDoSacado) \
  X(toRetornoAlteracaoDadosBaixa) \
  X(toRetornoAlteracaoDadosNovaEntrada) \
  X(toRetornoAlteracaoDadosRejeitados) \
  X(toRetornoAlteracaoDataEmissao) \
  X(toRetornoAlteracaoEspecie) \
  X(toRetornoAlteracaoInstrucao) \
  X(toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada) \
  X(toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada) \
  X(toRetornoAlteracaoOutrosDadosRejeitada) \
  X(toRetornoAlteracaoReemissaoBloquetoConfirmada) \
  X(toRetornoAlteracaoSeuNumero) \
  X(toRetornoAlteracaoUsoCedente) \
  X(toRetornoAlterarDataDesconto) \
  X(toRetornoAlterarPrazoLimiteRecebimento) \
  X(toRetornoAlterarSacadorAvalista) \
  X(toRetornoBaixaAutomatica) \
  X(toRetornoBaixaCreditoCCAtravesSispag) \
  X(toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp) \
  X(toRetornoBaixado) \
  X(toRetornoBaixadoFrancoPagamento) \
  X(toRetornoBaixadoInstAgencia) \
  X(toRetornoBaixadoPorDevolucao) \
  X(toRetornoBaixadoViaArquivo) \
  X(toRetornoBaixaLiquidadoEdital) \
  X(toRetornoBaixaManualConfirmada) \
  X(toRetornoBaixaOuLiquidacaoEstornada) \
  X(toRetornoBaixaPorProtesto) \
  X(toRetornoBaixaPorTerSidoLiquidado) \
  X(toRetornoBaixaRejeitada) \
  X(toRetornoBaixaSimples) \
  X(toRetornoBaixaSolicitada) \
  X(toRetornoBaixaTituloNegativadoSemProtesto) \
  X(toRetornoBaixaTransferenciaParaDesconto) \
  X(toRetornoCancelamentoDadosRateio) \
  X(toRetornoChequeCompensado) \
  X(toRetornoChequeDevolvido) \
  X(toRetornoChequePendenteCompensacao) \
  X(toRetornoCobrancaContratual) \
  X(toRetornoCobrancaCreditar) \
  X(toRetornoComandoRecusado) \
  X(toRetornoConfCancelamentoNegativacaoExpressaTarifa) \
  X(toRetornoConfEntradaNegativacaoExpressaTarifa) \
  X(toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa) \
  X(toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca) \
  X(toRetornoConfirmacaoAlteracaoBancoSacado) \
  X(toRetornoConfirmacaoAlteracaoJurosMora) \
  X(toRetornoConfirmacaoEmailSMS) \
  X(toRetornoConfirmacaoEntradaCobrancaSimples) \
  X(toRetornoConfirmacaoExclusaoBancoSacado) \
  X(toRetornoConfirmacaoInclusaoBancoSacado) \
  X(toRetornoConfirmacaoPedidoExclNegativacao) \
  X(toRetornoConfirmacaoRecebPedidoNegativacao) \
  X(toRetornoConfirmaRecebimentoInstrucaoNaoNegativar) \
  X(toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa) \
  X(toRetornoConfRecebimentoInstEntradaNegativacaoExpressa) \
  X(toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa) \
  X(toRetornoCustasCartorio) \
  X(toRetornoCustasCartorioDistribuidor) \
  X(toRetornoCustasEdital) \
  X(toRetornoCustasIrregularidade) \
  X(toRetornoCustasProtesto) \
  X(toRetornoCustasSustacao) \
  X(toRetornoCustasSustacaoJudicial) \
  X(toRetornoDadosAlterados) \
  X(toRetornoDebitoCustasAntecipadas) \
  X(toRetornoDebitoDiretoAutorizado) \
  X(toRetornoDebitoDiretoNaoAutorizado) \
  X(toRetornoDebitoEmConta) \
  X(toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos) \
  X(toRetornoDebitoMensalTarifasExtradoPosicao) \
  X(toRetornoDebitoMensalTarifasManutencaoTitulosVencidos) \
  X(toRetornoDebitoMensalTarifasOutrasInstrucoes) \
  X(toRetornoDebitoMensalTarifasOutrasOcorrencias) \
  X(toRetornoDebitoMensalTarifasProtestos) \
  X(toRetornoDebitoMensalTarifasSustacaoProtestos) \
  X(toRetornoDebitoTarifas) \
  X(toRetornoDesagendamentoDebitoAutomatico) \
  X(toRetornoDescontoCancelado) \
  X(toRetornoDescontoConcedido) \
  X(toRetornoDescontoRetificado) \
  X(toRetornoDespesaCartorio) \
  X(toRetornoDespesasProtesto) \
  X(toRetornoDespesasSustacaoProtesto) \
  X(toRetornoDevolvidoPeloCartorio) \
  X(toRetornoDispensarIndexador) \
  X(toRetornoDispensarPrazoLimiteRecebimento) \
  X(toRetornoEmailSMSRejeitado) \
  X(toRetornoEmissaoBloquetoBancoSacado) \
  X(toRetornoEncaminhadoACartorio) \
  X(toRetornoEnderecoSacadoAlterado) \
  X(toRetornoEntradaBorderoManual) \
  X(toRetornoEntradaConfirmadaRateioCredito) \
  X(toRetornoEntradaEmCartorio) \
  X(toRetornoEntradaRegistradaAguardandoAvaliacao) \
  X(toRetornoEntradaRejeitaCEPIrregular) \
  X(toRetornoEntradaRejeitadaCarne) \
  X(toRetornoEntradaTituloBancoSacadoRejeitada) \
  X(toRetornoEqualizacaoVendor) \
  X(toRetornoEstornoBaixaLiquidacao) \
  X(toRetornoEstornoPagamento) \
  X(toRetornoEstornoProtesto) \
  X(toRetornoInstrucaoCancelada) \
  X(toRetornoInstrucaoNegativacaoExpressaRejeitada) \
  X(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) \
  X(toRetornoInstrucaoRejeitada) \
  X(toRetornoIOFInvalido) \
  X(toRetornoJurosDispensados) \
  X(toRetornoLiquidado) \
  X(toRetornoLiquidadoAposBaixaOuNaoRegistro) \
  X(toRetornoLiquidadoEmCartorio) \
  X(toRetornoLiquidadoParcialmente) \
  X(toRetornoLiquidadoPorConta) \
  X(toRetornoLiquidadoSaldoRestante) \
  X(toRetornoLiquidadoSemRegistro) \
  X(toRetornoManutencaoBancoSacadoRejeitada) \
  X(toRetornoManutencaoSacadoRejeitada) \
  X(toRetornoManutencaoTituloVencido) \
  X(toRetornoNegativacaoExpressaInformacional) \
  X(toRetornoNomeSacadoAlterado) \
  X(toRetornoOcorrenciasDoSacado) \
  X(toRetornoOutrasOcorrencias) \
  X(toRetornoOutrasTarifasAlteracao) \
  X(toRetornoPagadorDDA) \
  X(toRetornoPrazoDevolucaoAlterado) \
  X(toRetornoPrazoProtestoAlterado) \
  X(toRetornoProtestado) \
  X(toRetornoProtestoImediatoFalencia) \
  X(toRetornoProtestoOuSustacaoEstornado) \
  X(toRetornoProtestoSustado) \
  X(toRetornoRecebimentoInstrucaoAlterarDados) \
  X(toRetornoRecebimentoInstrucaoAlterarEnderecoSacado) \
  X(toRetornoRecebimentoInstrucaoAlterarJuros) \
  X(toRetornoRecebimentoInstrucaoAlterarNomeSacado) \
  X(toRetornoRecebimentoInstrucaoAlterarTipoCobranca) \
  X(toRetornoRecebimentoInstrucaoAlterarValorTitulo) \
  X(toRetornoRecebimentoInstrucaoAlterarVencimento) \
  X(toRetornoRecebimentoInstrucaoBaixar) \
  X(toRetornoRecebimentoInstrucaoCancelarAbatimento) \
  X(toRetornoRecebimentoInstrucaoCancelarDesconto) \
  X(toRetornoRecebimentoInstrucaoConcederAbatimento) \
  X(toRetornoRecebimentoInstrucaoConcederDesconto) \
  X(toRetornoRecebimentoInstrucaoDispensarJuros) \
  X(toRetornoRecebimentoInstrucaoNaoProtestar) \
  X(toRetornoRecebimentoInstrucaoProtestar) \
  X(toRetornoRecebimentoInstrucaoSustarProtesto) \
  X(toRetornoReembolsoDevolucaoDescontoVendor) \
  X(toRetornoReembolsoNaoEfetuado) \
  X(toRetornoReembolsoTransferenciaDescontoVendor) \
  X(toRetornoRegistroConfirmado) \
  X(toRetornoRegistroRecusado) \
  X(toRetornoRelacaoDeTitulos) \
  X(toRetornoRemessaRejeitada) \
  X(toRetornoReservado) \
  X(toRetornoRetiradoDeCartorio) \
  X(toRetornoSegundaViaInstrumentoProtesto) \
  X(toRetornoSegundaViaInstrumentoProtestoCartorio) \
  X(toRetornoSolicitacaoImpressaoTituloConfirmada) \
  X(toRetornoSustacaoEnvioCartorio) \
  X(toRetornoSustadoJudicial) \
  X(toRetornoTarifaAvisoCobranca) \
  X(toRetornoTarifaDeManutencaoDeTitulosVencidos) \
  X(toRetornoTarifaDeRelacaoDasLiquidacoes) \
  X(toRetornoTarifaEmailCobrancaAtivaEletronica) \
  X(toRetornoTarifaEmissaoAvisoMovimentacaoTitulos) \
  X(toRetornoTarifaEmissaoBoletoEnvioDuplicata) \
  X(toRetornoTarifaExtratoPosicao) \
  X(toRetornoTarifaInstrucao) \
  X(toRetornoTarifaMensalBaixasBancosCorrespCarteira) \
  X(toRetornoTarifaMensalBaixasCarteira) \
  X(toRetornoTarifaMensalCancelamentoNegativacaoExpressa) \
  X(toRetornoTarifaMensalEmailCobrancaAtivaEletronica) \
  X(toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata) \
  X(toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa) \
  X(toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao) \
  X(toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira) \
  X(toRetornoTarifaMensalLiquidacoesCarteira) \
  X(toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica) \
  X(toRetornoTarifaMensalRefEntradasBancosCorrespCarteira) \
  X(toRetornoTarifaMensalSMSCobrancaAtivaEletronica) \
  X(toRetornoTarifaOcorrencias) \
  X(toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica) \
  X(toRetornoTarifaSMSCobrancaAtivaEletronica) \
  X(toRetornoTipoCobrancaAlterado) \
  X(toRetornoTituloDDANaoReconhecidoPagador) \
  X(toRetornoTituloDDAReconhecidoPagador) \
  X(toRetornoTituloDDARecusadoCIP) \
  X(toRetornoTituloEmSer) \
  X(toRetornoTituloJaBaixado) \
  X(toRetornoTituloNaoExiste) \
  X(toRetornoTituloPagamentoCancelado) \
  X(toRetornoTituloPagoEmCheque) \
  X(toRetornoTituloSustadoJudicialmente) \
  X(toRetornoTransferenciaCarteira) \
  X(toRetornoTransferenciaCarteiraBaixa) \
  X(toRetornoTransferenciaCarteiraEntrada) \
  X(toRetornoTransferenciaCedente) \
  X(toRetornoTransitoPagoCartorio) \
  X(toRetornoVencimentoAlterado) \
  X(toRetornoRejeicaoSacado) \
  X(toRetornoAceiteSacado) \
  X(toRetornoLiquidadoOnLine) \
  X(toRetornoEstornoLiquidacaoOnLine) \
  X(toRetornoConfirmacaoAlteracaoValorNominal) \
  X(toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo) \
  X(toTipoOcorrenciaNenhum) \
  X(toRetornoConfRecPedidoNegativacao) \
  X(toRetornoConfRecPedidoExclusaoNegativacao) \
  X(toRetornoConfEntradaNegativacao) \
  X(toRetornoEntradaNegativacaoRejeitada) \
  X(toRetornoConfExclusaoNegativacao) \
  X(toRetornoExclusaoNegativacaoRejeitada) \
  X(toRetornoExcusaoNegativacaoOutrosMotivos) \
  X(toRetornoOcorrenciaInfOutrosMotivos) \
  X(toRetornoInclusaoNegativacao) \
  X(toRetornoExclusaoNegativacao) \
  X(toRetornoEmTransito) \
  X(toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor) \
  X(toRetornoProtestoSustadoDefinitivo) \
  X(toRetornoLiquidadoTituloDescontado) \
  X(toRetornoProtestadoEmCartorio) \
  X(toRetornoSustacaoSolicitada) \
  X(toRetornoTituloDescontado) \
  X(toRetornoTituloDescontavel) \
  X(toRetornoIntensaoPagamento) \
  X(toRetornoEntradaConfirmadaNaCip) \
  X(toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual) \
  X(toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual) \
  X(toRetornoConfirmacaoPedidoDispensaMulta) \
  X(toRetornoConfirmacaoPedidoCobrancaMulta) \
  X(toRetornoConfirmacaoPedidoAlteracaoBeneficiarioTitulo) \
  X(toRetornoExcluirProtestoCartaAnuencia) \
  X(toRetornoConfirmacaoCancelamentoBaixaAutomatica) \
  X(toRetornoConfAlteracaoDiasBaixaAutomatica) \
  X(toRetornoConfInstrucaoProtesto) \
  X(toRetornoConfInstrucaoSustacaoProtesto) \
  X(toRetornoConfInstrucaoNaoProtestar) \
  X(toRetornoConfInstrucaoNaoBaixarAutomaticamente) \
  X(toRetornoAlteracaoPercentualMinimo) \
  X(toRetornoAlteracaoPercentualMaximo) \
  X(toRetornoAlteracaoPercentualMinimoMaximo) \
  X(toRetornoRecebimentoInstrucaoNaoBaixar) \
  X(toRetornoConfirmacaoProtesto) \
  X(toRetornoConfirmacaoSustacao) \
  X(toRetornoProtestoSustadoJudicialmente) \
  X(toRetornoConfInstrucaoSustarProtesto) \
  X(toRetornoConfInstrucaoAlteracaoDiasBaixaAutomatica) \
  X(toRetornoAlteracaoQuantidadeParcela)

// pNenhum is last, with value 3, so a zero value means pFisica and not "none". Code that needs the
// unset state has to assign pNenhum itself.
#define RUDA_ENUM_TRUDAPESSOA(X) \
  X(pFisica) \
  X(pJuridica) \
  X(pOutras) \
  X(pNenhum)

// The first two names of the list above, in the same order, so pFisica is 0 and pJuridica is 1 in
// both types. They are still separate scoped types and need an explicit cast between them; values
// 2 and 3 of TRUDaPessoa have no counterpart here.
#define RUDA_ENUM_TRUDAPESSOACEDENTE(X) \
  X(pFisica) \
  X(pJuridica)

// Values run from tbCliEmite, 0, to tbBancoPreEmite, 4. The tb prefix is also used by
// TRUDaIdentDistribuicao, so the prefix alone does not tell which type a stored name belongs to.
#define RUDA_ENUM_TRUDARESPONEMISSAO(X) \
  X(tbCliEmite) \
  X(tbBancoEmite) \
  X(tbBancoReemite) \
  X(tbBancoNaoReemite) \
  X(tbBancoPreEmite)

// Nine entries, with tcSimples at 0 and tcDiretaEspecial at 8. tcSimplesRapComReg and
// tcCaucionadaRapComReg, 6 and 7, are values of their own, so a test for tcSimples or tcCaucionada
// does not cover them.
#define RUDA_ENUM_TRUDACARACTITULO(X) \
  X(tcSimples) \
  X(tcVinculada) \
  X(tcCaucionada) \
  X(tcDescontada) \
  X(tcVendor) \
  X(tcDireta) \
  X(tcSimplesRapComReg) \
  X(tcCaucionadaRapComReg) \
  X(tcDiretaEspecial)

// These names start with tct and those of TRUDaCaracTitulo with tc. tctSimples and tcSimples are
// both 0 but belong to different types and have different stored texts.
#define RUDA_ENUM_TRUDATIPOCARTEIRA(X) \
  X(tctSimples) \
  X(tctRegistrada) \
  X(tctEletronica)

// There is no entry for an unset state: value 0 is tbBancoDistribui, which is what value
// initialization gives.
#define RUDA_ENUM_TRUDAIDENTDISTRIBUICAO(X) \
  X(tbBancoDistribui) \
  X(tbClienteDistribui)

// The order is the reverse of a bool: atSim is 0 and atNao is 1. Converting a bool by cast would
// therefore swap the two meanings; compare with the enumerators instead.
#define RUDA_ENUM_TRUDAACEITETITULO(X) \
  X(atSim) \
  X(atNao)

// diCorridos is 0 and diUteis is 1. The type name is spelled the same way in the macro, the
// enumeration and the functions, and all of them have to stay in step if it is ever renamed.
#define RUDA_ENUM_TRUDATIPODIASINTRUCAO(X) \
  X(diCorridos) \
  X(diUteis)

// tipCarne comes first, so value initialization selects it and not tipNormal, which is 1.
#define RUDA_ENUM_TRUDATIPOIMPRESSAO(X) \
  X(tipCarne) \
  X(tipNormal)

// tceBanco and tceBancoEmail are two separate values, 1 and 2, so a check for tceBanco alone
// leaves out the e-mail variant.
#define RUDA_ENUM_TRUDACARTEIRAENVIO(X) \
  X(tceCedente) \
  X(tceBanco) \
  X(tceBancoEmail)

// cdSemDesconto is 0, so a value-initialized variable means no discount. That differs from the
// next two lists, where the exempt entry is not first.
#define RUDA_ENUM_TRUDACODIGODESCONTO(X) \
  X(cdSemDesconto) \
  X(cdValorFixo) \
  X(cdPercentual)

// cjIsento is in the middle, with value 2, and zero is cjValorDia. A variable that should mean "no
// interest" has to be set to cjIsento; clearing it to zero selects a daily amount instead.
#define RUDA_ENUM_TRUDACODIGOJUROS(X) \
  X(cjValorDia) \
  X(cjTaxaMensal) \
  X(cjIsento) \
  X(cjValorMensal) \
  X(cjTaxaDiaria)

// As with interest, the exempt value is 2: cmIsento comes last, and zero is cmValorFixo.
// cmPercentual and cjTaxaMensal are both 1, but in unrelated types.
#define RUDA_ENUM_TRUDACODIGOMULTA(X) \
  X(cmValorFixo) \
  X(cmPercentual) \
  X(cmIsento)

// cnNenhum, 0, is distinct from the explicit negative choices cnNaoProtestar, 3, and
// cnNaoNegativar, 5, and also from cnCancelamento, 6. Code that treats them as one "do nothing"
// case would lose that difference.
#define RUDA_ENUM_TRUDACODIGONEGATIVACAO(X) \
  X(cnNenhum) \
  X(cnProtestarCorrido) \
  X(cnProtestarUteis) \
  X(cnNaoProtestar) \
  X(cnNegativar) \
  X(cnNaoNegativar) \
  X(cnCancelamento)

// Starts with tdNaoConcederDesconto at 0 and ends with tdCancelamentoDesconto at 7. The first
// three positions resemble those of TRUDaCodigoDesconto, but this list has eight entries and the
// other has three, so a cast from this type is out of the other's list from value 3 on and
// EnumName would return "".
#define RUDA_ENUM_TRUDATIPODESCONTO(X) \
  X(tdNaoConcederDesconto) \
  X(tdValorFixoAteDataInformada) \
  X(tdPercentualAteDataInformada) \
  X(tdValorAntecipacaoDiaCorrido) \
  X(tdValorAntecipacaoDiaUtil) \
  X(tdPercentualSobreValorNominalDiaCorrido) \
  X(tdPercentualSobreValorNominalDiaUtil) \
  X(tdCancelamentoDesconto)

// These are the names with underscores, and the underscores are stored with them. The tp prefix is
// shared with TOperacao, but the two lists have no name in common.
#define RUDA_ENUM_TTIPO_PAGAMENTO(X) \
  X(tpAceita_Qualquer_Valor) \
  X(tpAceita_Valores_entre_Minimo_Maximo) \
  X(tpNao_Aceita_Valor_Divergente) \
  X(tpSomente_Valor_Minimo)

// The digits are only part of the names. c400 has the value 0 and c240 the value 1, so casting to
// an integer does not give 400 or 240.
#define RUDA_ENUM_TRUDALAYOUTREMESSA(X) \
  X(c400) \
  X(c240)

// A digit at the end of a name is not its value: lPadraoEntrega is 3, lPadraoEntrega2 is 5, and
// lReciboTopo lies between them. lCarne, 1, and lCarneA5, 10, are likewise separate layouts.
#define RUDA_ENUM_TRUDABOLLAYOUT(X) \
  X(lPadrao) \
  X(lCarne) \
  X(lFatura) \
  X(lPadraoEntrega) \
  X(lReciboTopo) \
  X(lPadraoEntrega2) \
  X(lFaturaDetal) \
  X(lTermica80mm) \
  X(lPadraoPIX) \
  X(lPrestaServicos) \
  X(lCarneA5)

// No entry stands for "none": zero is TCompDesconto. Where the choice may be absent, that has to
// be held outside the enumeration, for example in a std::optional such as EnumFromName returns.
#define RUDA_ENUM_TRUDACOMPLEMENTOOCORRENCIAOUTROSDADOS(X) \
  X(TCompDesconto) \
  X(TCompJurosDia) \
  X(TCompDescontoDiasAntecipacao) \
  X(TCompDataLimiteDesconto) \
  X(TCompCancelaProtestoAutomatico) \
  X(TCompCarteiraCobranca) \
  X(TCompCancelaNegativacaoAutomatica)

// tchNenhuma is first, so value initialization means that no key type is chosen. The real key
// types run from tchEmail, 1, to tchAleatoria, 5.
#define RUDA_ENUM_TRUDAPIXTIPOCHAVE(X) \
  X(tchNenhuma) \
  X(tchEmail) \
  X(tchCPF) \
  X(tchCNPJ) \
  X(tchCelular) \
  X(tchAleatoria)

// The PIX operations have their own entries, tpPIXCriar to tpPIXConsultar at 5 to 7. tpCancelar,
// 8, and tpPIXCancelar, 6, are therefore different operations, as are tpConsulta and
// tpConsultaDetalhe.
#define RUDA_ENUM_TOPERACAO(X) \
  X(tpInclui) \
  X(tpAltera) \
  X(tpBaixa) \
  X(tpConsulta) \
  X(tpConsultaDetalhe) \
  X(tpPIXCriar) \
  X(tpPIXCancelar) \
  X(tpPIXConsultar) \
  X(tpCancelar) \
  X(tpTicket)

// htPOST is 0 and htGET is 1, so value initialization selects POST. Building a request line from
// the stored name would need the ht prefix removed.
#define RUDA_ENUM_TMETODOHTTP(X) \
  X(htPOST) \
  X(htGET) \
  X(htPATCH) \
  X(htPUT) \
  X(htDELETE)

// Zero is isbNenhum, so an unset indicator can be told apart from both isbAberto, 1, and
// isbBaixado, 2.
#define RUDA_ENUM_TRUDAINDICADORSITUACAOBOLETO(X) \
  X(isbNenhum) \
  X(isbAberto) \
  X(isbBaixado)

// Has three states, not two: ibvNenhum is 0, ibvNao 1 and ibvSim 2. A test for nonzero would be
// true for ibvNao as well, so compare with ibvSim.
#define RUDA_ENUM_TRUDAINDICADORBOLETOVENCIDO(X) \
  X(ibvNenhum) \
  X(ibvNao) \
  X(ibvSim)

// taProducao is 0, which makes it the environment a value-initialized variable selects;
// taHomologacao, 1, has to be set on purpose.
#define RUDA_ENUM_TFSCTIPOAMBIENTE(X) \
  X(taProducao) \
  X(taHomologacao)

// Value initialization selects frModulo11. The two modulo 10 entries are not in order of length:
// frModulo10PIS is 1 and frModulo10 is 2.
#define RUDA_ENUM_TRUDACALCDIGFORMULA(X) \
  X(frModulo11) \
  X(frModulo10PIS) \
  X(frModulo10)

// The X for this header: it leaves the name and adds a comma, so a list expands to "pFisica,
// pJuridica," inside the braces of an enumeration, where the trailing comma is allowed. It is
// undefined again after the last enumeration, so that it does not reach the files that include
// this header.
#define RUDA_ENUM_VALUE(name) name,
// One byte holds values 0 to 255, enough for the 55 entries here. With a fixed underlying type, an
// enumerator that does not fit is a compile error, so a list that outgrows the type cannot wrap
// round to 0. The unsigned type also lets the value serve directly as an array index.
enum class TRUDaTipoCobranca : std::uint8_t { RUDA_ENUM_TRUDATIPOCOBRANCA(RUDA_ENUM_VALUE) };
// Needs two bytes because its values go up to 344, past the 255 that std::uint8_t can hold.
// Storing it in a single byte elsewhere would merge values: 256 would become 0, the same as
// toRemessaRegistrar.
enum class TRUDaTipoOcorrencia : std::uint16_t { RUDA_ENUM_TRUDATIPOOCORRENCIA(RUDA_ENUM_VALUE) };
enum class TRUDaPessoa : std::uint8_t { RUDA_ENUM_TRUDAPESSOA(RUDA_ENUM_VALUE) };
// Scoped like the others, which is what allows pFisica and pJuridica to exist here and in
// TRUDaPessoa; they always have to be written with the type name in front.
enum class TRUDaPessoaCedente : std::uint8_t { RUDA_ENUM_TRUDAPESSOACEDENTE(RUDA_ENUM_VALUE) };
enum class TRUDaResponEmissao : std::uint8_t { RUDA_ENUM_TRUDARESPONEMISSAO(RUDA_ENUM_VALUE) };
enum class TRUDaCaracTitulo : std::uint8_t { RUDA_ENUM_TRUDACARACTITULO(RUDA_ENUM_VALUE) };
enum class TRUDaTipoCarteira : std::uint8_t { RUDA_ENUM_TRUDATIPOCARTEIRA(RUDA_ENUM_VALUE) };
enum class TRUDaIdentDistribuicao : std::uint8_t { RUDA_ENUM_TRUDAIDENTDISTRIBUICAO(RUDA_ENUM_VALUE) };
enum class TRUDaAceiteTitulo : std::uint8_t { RUDA_ENUM_TRUDAACEITETITULO(RUDA_ENUM_VALUE) };
enum class TRUDaTipoDiasIntrucao : std::uint8_t { RUDA_ENUM_TRUDATIPODIASINTRUCAO(RUDA_ENUM_VALUE) };
enum class TRUDaTipoImpressao : std::uint8_t { RUDA_ENUM_TRUDATIPOIMPRESSAO(RUDA_ENUM_VALUE) };
enum class TRUDaCarteiraEnvio : std::uint8_t { RUDA_ENUM_TRUDACARTEIRAENVIO(RUDA_ENUM_VALUE) };
enum class TRUDaCodigoDesconto : std::uint8_t { RUDA_ENUM_TRUDACODIGODESCONTO(RUDA_ENUM_VALUE) };
enum class TRUDaCodigoJuros : std::uint8_t { RUDA_ENUM_TRUDACODIGOJUROS(RUDA_ENUM_VALUE) };
enum class TRUDaCodigoMulta : std::uint8_t { RUDA_ENUM_TRUDACODIGOMULTA(RUDA_ENUM_VALUE) };
enum class TRUDaCodigoNegativacao : std::uint8_t { RUDA_ENUM_TRUDACODIGONEGATIVACAO(RUDA_ENUM_VALUE) };
enum class TRUDaTipoDesconto : std::uint8_t { RUDA_ENUM_TRUDATIPODESCONTO(RUDA_ENUM_VALUE) };
enum class TTipo_Pagamento : std::uint8_t { RUDA_ENUM_TTIPO_PAGAMENTO(RUDA_ENUM_VALUE) };
enum class TRUDaLayoutRemessa : std::uint8_t { RUDA_ENUM_TRUDALAYOUTREMESSA(RUDA_ENUM_VALUE) };
enum class TRUDaBolLayOut : std::uint8_t { RUDA_ENUM_TRUDABOLLAYOUT(RUDA_ENUM_VALUE) };
enum class TRUDaComplementoOcorrenciaOutrosDados : std::uint8_t { RUDA_ENUM_TRUDACOMPLEMENTOOCORRENCIAOUTROSDADOS(RUDA_ENUM_VALUE) };
enum class TRUDaPIXTipoChave : std::uint8_t { RUDA_ENUM_TRUDAPIXTIPOCHAVE(RUDA_ENUM_VALUE) };
enum class TOperacao : std::uint8_t { RUDA_ENUM_TOPERACAO(RUDA_ENUM_VALUE) };
enum class TMetodoHTTP : std::uint8_t { RUDA_ENUM_TMETODOHTTP(RUDA_ENUM_VALUE) };
enum class TRUDaIndicadorSituacaoBoleto : std::uint8_t { RUDA_ENUM_TRUDAINDICADORSITUACAOBOLETO(RUDA_ENUM_VALUE) };
enum class TRUDaIndicadorBoletoVencido : std::uint8_t { RUDA_ENUM_TRUDAINDICADORBOLETOVENCIDO(RUDA_ENUM_VALUE) };
enum class TfscTipoAmbiente : std::uint8_t { RUDA_ENUM_TFSCTIPOAMBIENTE(RUDA_ENUM_VALUE) };
enum class TRUDaCalcDigFormula : std::uint8_t { RUDA_ENUM_TRUDACALCDIGFORMULA(RUDA_ENUM_VALUE) };
#undef RUDA_ENUM_VALUE

// Name of a value ("" for a value outside its list) and the value of a name (exact,
// case-sensitive match as stored; nullopt when the name is unknown).
std::string_view EnumName(TRUDaTipoCobranca v);
// One overload for each enumeration, picked by the argument type. There is no implicit conversion
// from an integer to a scoped enumeration, so a raw number has to be cast first, and the cast
// decides which list is used.
std::string_view EnumName(TRUDaTipoOcorrencia v);
std::string_view EnumName(TRUDaPessoa v);
std::string_view EnumName(TRUDaPessoaCedente v);
std::string_view EnumName(TRUDaResponEmissao v);
std::string_view EnumName(TRUDaCaracTitulo v);
std::string_view EnumName(TRUDaTipoCarteira v);
std::string_view EnumName(TRUDaIdentDistribuicao v);
std::string_view EnumName(TRUDaAceiteTitulo v);
std::string_view EnumName(TRUDaTipoDiasIntrucao v);
std::string_view EnumName(TRUDaTipoImpressao v);
std::string_view EnumName(TRUDaCarteiraEnvio v);
std::string_view EnumName(TRUDaCodigoDesconto v);
std::string_view EnumName(TRUDaCodigoJuros v);
std::string_view EnumName(TRUDaCodigoMulta v);
std::string_view EnumName(TRUDaCodigoNegativacao v);
std::string_view EnumName(TRUDaTipoDesconto v);
std::string_view EnumName(TTipo_Pagamento v);
std::string_view EnumName(TRUDaLayoutRemessa v);
std::string_view EnumName(TRUDaBolLayOut v);
std::string_view EnumName(TRUDaComplementoOcorrenciaOutrosDados v);
std::string_view EnumName(TRUDaPIXTipoChave v);
std::string_view EnumName(TOperacao v);
std::string_view EnumName(TMetodoHTTP v);
std::string_view EnumName(TRUDaIndicadorSituacaoBoleto v);
std::string_view EnumName(TRUDaIndicadorBoletoVencido v);
std::string_view EnumName(TfscTipoAmbiente v);
std::string_view EnumName(TRUDaCalcDigFormula v);

// A template and not a set of overloads, since the types would differ only in the return value,
// which cannot select an overload. Callers name the type, as in
// EnumFromName<TRUDaPessoa>("pOutras"). This general form has no body: only the types specialized
// below work, and each specialization is declared here so that it is known before its first use.
template <class E> std::optional<E> EnumFromName(std::string_view name);
// Number of entries in a list. The values are contiguous from 0, so casting each int from 0 to
// EnumCount<E>() - 1 visits every enumerator exactly once. The general form has no body, and using
// it for another type in a constant expression does not compile.
template <class E> constexpr int EnumCount();
template <> std::optional<TRUDaTipoCobranca> EnumFromName<TRUDaTipoCobranca>(std::string_view name);
// A constexpr function is implicitly inline, so these bodies can stay in the header and be
// included by many files. The literal matches the one in the static_assert for the same type in
// the source file; change both when the list changes.
template <> constexpr int EnumCount<TRUDaTipoCobranca>() { return 55; }
template <> std::optional<TRUDaTipoOcorrencia> EnumFromName<TRUDaTipoOcorrencia>(std::string_view name);
// The largest count. The last valid value is 344; a cast from 345 would give a value without a
// name.
template <> constexpr int EnumCount<TRUDaTipoOcorrencia>() { return 345; }
template <> std::optional<TRUDaPessoa> EnumFromName<TRUDaPessoa>(std::string_view name);
// Counts every entry of the list, including pNenhum, so a loop over the values also visits "none"
// and has to skip it where only real choices are wanted.
template <> constexpr int EnumCount<TRUDaPessoa>() { return 4; }
template <> std::optional<TRUDaPessoaCedente> EnumFromName<TRUDaPessoaCedente>(std::string_view name);
template <> constexpr int EnumCount<TRUDaPessoaCedente>() { return 2; }
template <> std::optional<TRUDaResponEmissao> EnumFromName<TRUDaResponEmissao>(std::string_view name);
template <> constexpr int EnumCount<TRUDaResponEmissao>() { return 5; }
template <> std::optional<TRUDaCaracTitulo> EnumFromName<TRUDaCaracTitulo>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCaracTitulo>() { return 9; }
template <> std::optional<TRUDaTipoCarteira> EnumFromName<TRUDaTipoCarteira>(std::string_view name);
template <> constexpr int EnumCount<TRUDaTipoCarteira>() { return 3; }
template <> std::optional<TRUDaIdentDistribuicao> EnumFromName<TRUDaIdentDistribuicao>(std::string_view name);
template <> constexpr int EnumCount<TRUDaIdentDistribuicao>() { return 2; }
template <> std::optional<TRUDaAceiteTitulo> EnumFromName<TRUDaAceiteTitulo>(std::string_view name);
template <> constexpr int EnumCount<TRUDaAceiteTitulo>() { return 2; }
template <> std::optional<TRUDaTipoDiasIntrucao> EnumFromName<TRUDaTipoDiasIntrucao>(std::string_view name);
template <> constexpr int EnumCount<TRUDaTipoDiasIntrucao>() { return 2; }
template <> std::optional<TRUDaTipoImpressao> EnumFromName<TRUDaTipoImpressao>(std::string_view name);
template <> constexpr int EnumCount<TRUDaTipoImpressao>() { return 2; }
template <> std::optional<TRUDaCarteiraEnvio> EnumFromName<TRUDaCarteiraEnvio>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCarteiraEnvio>() { return 3; }
template <> std::optional<TRUDaCodigoDesconto> EnumFromName<TRUDaCodigoDesconto>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCodigoDesconto>() { return 3; }
template <> std::optional<TRUDaCodigoJuros> EnumFromName<TRUDaCodigoJuros>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCodigoJuros>() { return 5; }
template <> std::optional<TRUDaCodigoMulta> EnumFromName<TRUDaCodigoMulta>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCodigoMulta>() { return 3; }
template <> std::optional<TRUDaCodigoNegativacao> EnumFromName<TRUDaCodigoNegativacao>(std::string_view name);
template <> constexpr int EnumCount<TRUDaCodigoNegativacao>() { return 7; }
template <> std::optional<TRUDaTipoDesconto> EnumFromName<TRUDaTipoDesconto>(std::string_view name);
// Eight entries against three for TRUDaCodigoDesconto, so the count has to be taken from the type
// being looped over.
template <> constexpr int EnumCount<TRUDaTipoDesconto>() { return 8; }
template <> std::optional<TTipo_Pagamento> EnumFromName<TTipo_Pagamento>(std::string_view name);
template <> constexpr int EnumCount<TTipo_Pagamento>() { return 4; }
template <> std::optional<TRUDaLayoutRemessa> EnumFromName<TRUDaLayoutRemessa>(std::string_view name);
template <> constexpr int EnumCount<TRUDaLayoutRemessa>() { return 2; }
template <> std::optional<TRUDaBolLayOut> EnumFromName<TRUDaBolLayOut>(std::string_view name);
template <> constexpr int EnumCount<TRUDaBolLayOut>() { return 11; }
template <> std::optional<TRUDaComplementoOcorrenciaOutrosDados> EnumFromName<TRUDaComplementoOcorrenciaOutrosDados>(std::string_view name);
template <> constexpr int EnumCount<TRUDaComplementoOcorrenciaOutrosDados>() { return 7; }
template <> std::optional<TRUDaPIXTipoChave> EnumFromName<TRUDaPIXTipoChave>(std::string_view name);
template <> constexpr int EnumCount<TRUDaPIXTipoChave>() { return 6; }
template <> std::optional<TOperacao> EnumFromName<TOperacao>(std::string_view name);
template <> constexpr int EnumCount<TOperacao>() { return 10; }
template <> std::optional<TMetodoHTTP> EnumFromName<TMetodoHTTP>(std::string_view name);
template <> constexpr int EnumCount<TMetodoHTTP>() { return 5; }
template <> std::optional<TRUDaIndicadorSituacaoBoleto> EnumFromName<TRUDaIndicadorSituacaoBoleto>(std::string_view name);
template <> constexpr int EnumCount<TRUDaIndicadorSituacaoBoleto>() { return 3; }
template <> std::optional<TRUDaIndicadorBoletoVencido> EnumFromName<TRUDaIndicadorBoletoVencido>(std::string_view name);
template <> constexpr int EnumCount<TRUDaIndicadorBoletoVencido>() { return 3; }
template <> std::optional<TfscTipoAmbiente> EnumFromName<TfscTipoAmbiente>(std::string_view name);
template <> constexpr int EnumCount<TfscTipoAmbiente>() { return 2; }
template <> std::optional<TRUDaCalcDigFormula> EnumFromName<TRUDaCalcDigFormula>(std::string_view name);
// Being constexpr, the count can also size an array at compile time, with one element per
// enumerator indexed by its value: here 0 to 2.
template <> constexpr int EnumCount<TRUDaCalcDigFormula>() { return 3; }

}  // namespace boleto
