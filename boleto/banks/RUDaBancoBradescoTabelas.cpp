// Bradesco occurrence codes both ways, their descriptions and the motive texts of returns.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBradesco.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;

constexpr CodigoTipo kRetorno240[] = {
    {4, TO::toRetornoTransferenciaCarteiraEntrada}, {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto}, {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto},
    {15, TO::toRetornoBaixadoFrancoPagamento}, {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto}, {26, TO::toRetornoComandoRecusado},
    {27, TO::toRetornoRecebimentoInstrucaoAlterarDados}, {33, TO::toRetornoAcertoDadosRateioCredito},
    {34, TO::toRetornoCancelamentoDadosRateio}, {36, TO::toRetornoConfirmacaoEmailSMS},
    {37, TO::toRetornoEmailSMSRejeitado}, {38, TO::toRetornoAlterarPrazoLimiteRecebimento},
    {39, TO::toRetornoDispensarPrazoLimiteRecebimento}, {40, TO::toRetornoAlteracaoSeuNumero},
    {41, TO::toRetornoAcertoControleParticipante}, {42, TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {43, TO::toRetornoAlterarSacadorAvalista}, {44, TO::toRetornoChequeDevolvido},
    {45, TO::toRetornoChequeCompensado}, {46, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {47, TO::toRetornoProtestoImediatoFalencia}, {48, TO::toRemessaTransferenciaCarteira},
    {49, TO::toRetornoTipoCobrancaAlterado}, {50, TO::toRetornoChequePendenteCompensacao},
    {51, TO::toRetornoTituloDDAReconhecidoPagador}, {52, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {53, TO::toRetornoTituloDDARecusadoCIP}, {54, TO::toRetornoBaixaTituloNegativadoSemProtesto}};

constexpr CodigoTipo kRetorno400[] = {
    {10, TO::toRetornoBaixadoInstAgencia}, {15, TO::toRetornoLiquidadoEmCartorio},
    {16, TO::toRetornoTituloPagoEmCheque}, {18, TO::toRetornoAcertoDepositaria},
    {21, TO::toRetornoAcertoControleParticipante}, {22, TO::toRetornoTituloPagamentoCancelado},
    {24, TO::toRetornoEntradaRejeitaCEPIrregular}, {25, TO::toRetornoProtestoImediatoFalencia},
    {27, TO::toRetornoBaixaRejeitada}, {32, TO::toRetornoComandoRecusado},
    {33, TO::toRetornoRecebimentoInstrucaoAlterarDados}, {34, TO::toRetornoRetiradoDeCartorio},
    {40, TO::toRetornoEstornoPagamento}, {55, TO::toRetornoTituloSustadoJudicialmente},
    {68, TO::toRetornoAcertoDadosRateioCredito}, {69, TO::toRetornoCancelamentoDadosRateio},
    {74, TO::toRetornoConfirmacaoPedidoExclNegativacao}};

constexpr CodigoTipo kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado}, {9, TO::toRetornoBaixadoViaArquivo},
    {11, TO::toRetornoTituloEmSer}, {12, TO::toRetornoAbatimentoConcedido},
    {13, TO::toRetornoAbatimentoCancelado}, {14, TO::toRetornoVencimentoAlterado},
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {19, TO::toRetornoRecebimentoInstrucaoProtestar},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto}, {23, TO::toRetornoEncaminhadoACartorio},
    {28, TO::toRetornoDebitoTarifas}, {29, TO::toRetornoOcorrenciasDoSacado},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada}, {35, TO::toRetornoDesagendamentoDebitoAutomatico},
    {73, TO::toRetornoConfirmacaoRecebPedidoNegativacao}};

constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar}, {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa}, {19, TO::toRemessaCancelarInstrucaoProtesto},
    {22, TO::toRemessaTransfCessaoCreditoIDProd10}, {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira}, {31, TO::toRemessaOutrasOcorrencias},
    {68, TO::toRemessaAcertarRateioCredito}, {69, TO::toRemessaCancelarRateioCredito}};

constexpr CodigoTipo kCodRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento}, {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaConcederDesconto}, {8, TO::toRemessaCancelarDesconto},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {11, TO::toRemessaCancelarInstrucaoProtesto}, {13, TO::toRemessaDispensarJuros},
    {15, TO::toRemessaDispensarMulta}, {31, TO::toRemessaAlterarNomeEnderecoSacado},
    {45, TO::toRemessaNegativacaoSemProtesto}, {46, TO::toRemessaBaixaTituloNegativadoSemProtesto}};

constexpr CodigoTipo kCodRemessa400[] = {
    {2, TO::toRemessaBaixar}, {3, TO::toRemessaProtestoFinsFalimentares},
    {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa}, {19, TO::toRemessaCancelarInstrucaoProtesto},
    {20, TO::toRemessaAlterarValorTitulo}, {23, TO::toRemessaTransferenciaCarteira},
    {24, TO::toRemessaDevTransferenciaCarteira}, {31, TO::toRemessaOutrasOcorrencias}};

constexpr CodigoTexto kDescricao240[] = {
    {4, "04-Transferência de Carteira/Entrada"},
    {5, "05-Transferência de Carteira/Baixa"},
    {7, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {15, "15-Franco de Pagamento"},
    {24, "24-Retirada de Cartório e Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"},
    {26, "26-Instrução Rejeitada"},
    {27, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {33, "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {34, "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {36, "36-Confirmação de Envio de E-mail/SMS"},
    {37, "37-Envio de E-mail/SMS Rejeitado"},
    {38, "38-Confirmação de Alteração do Prazo Limite de Recebimento"},
    {39, "39-Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {40, "40-Confirmação da Alteração do Número do Título Dado pelo Beneficiario"},
    {41, "41-Confirmação da Alteração do Número Controle do Participante"},
    {42, "42-Confirmação da Alteração dos Dados do Pagador"},
    {43, "43-Confirmação da Alteração dos Dados do Beneficiário Final"},
    {44, "44-Título Pago com Cheque Devolvido"},
    {45, "45-Título Pago com Cheque Compensado"},
    {46, "46-Instrução para Cancelar Protesto Confirmada"},
    {47, "47-Instrução para Protesto para Fins Falimentares Confirmada"},
    {48, "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
    {49, "49-Alteração de Contrato de Cobrança"},
    {50, "50-Título Pago com Cheque Pendente de Liquidação"},
    {51, "51-Título DDA Reconhecido pelo Pagador"},
    {52, "52-Título DDA não Reconhecido pelo Pagador"},
    {53, "53-Título DDA recusado pela CIP"},
    {54, "54-Confirmação da Instrução de Baixa de Título Negativado sem Protesto"}};

constexpr CodigoTexto kDescricao400[] = {
    {10, "10-Baixado Conforme Instruções da Agência"},
    {15, "15-Liquidação em Cartório"},
    {16, "16-Titulo Pago em Cheque - Vinculado"},
    {18, "18-Acerto de Depositária"},
    {21, "21-Acerto do Controle do Participante"},
    {22, "22-Titulo com Pagamento Cancelado"},
    {24, "24-Entrada Rejeitada por CEP Irregular"},
    {25, "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
    {27, "27-Baixa Rejeitada"},
    {32, "32-Instrução Rejeitada"},
    {33, "33-Confirmação Pedido Alteração Outros Dados"},
    {34, "34-Retirado de Cartório e Manutenção Carteira"},
    {40, "40-Estorno de Pagamento"},
    {55, "55-Sustado Judicial"},
    {68, "68-Acerto dos Dados do Rateio de Crédito"},
    {69, "69-Cancelamento dos Dados do Rateio"},
    {74, "74-Confirmação Pedido de Exclusão de Negatativação"}};

constexpr CodigoTexto kDescricaoComum[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquidação Normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {11, "11-Em Ser - Arquivo de Títulos Pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {17, "17-Liquidação após baixa ou Título não registrado"},
    {19, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {23, "23-Entrada do Título em Cartório"},
    {28, "28-Débito de tarifas/custas"},
    {29, "29-Ocorrências do Pagador"},
    {30, "30-Alteração de Outros Dados Rejeitados"},
    {35, "35-Desagendamento do débito automático"},
    {73, "73-Confirmação Recebimento Pedido de Negativação"}};

// --- motive texts, by occurrence type ----------------------------------------------------

constexpr CodigoTexto kMotivoAlteracaoRejeitada[] = {
    {1, "01-Código do Banco inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código da ocorrência não numérico"},
    {8, "08-Nosso número inválido"},
    {15, "15-Característica da cobrança incompatível"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior a data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {24, "24-Data de emissão Inválida"},
    {26, "26-Código de juros de mora inválido"},
    {27, "27-Valor/taxa de juros de mora inválido"},
    {28, "28-Código de desconto inválido"},
    {29, "29-Valor do desconto maior/igual ao valor do Título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto já existente ( Desconto anterior )"},
    {32, "32-Valor do IOF inválido"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior/igual ao valor do Título"},
    {38, "38-Prazo para protesto/ Negativação inválido"},
    {39, "39-Pedido de protesto/ Negativação não permitido para o título"},
    {40, "40-Título com ordem de protesto/ Negativação emitido"},
    {42, "42-Código para baixa/devolução inválido"},
    {46, "46-Tipo/número de inscrição do pagador inválidos"},
    {48, "48-Cep Inválido"},
    {53, "53-Tipo/Número de inscrição do pagador/avalista inválidos"},
    {54, "54-Pagador/avalista não informado"},
    {57, "57-Código da multa inválido"},
    {58, "58-Data da multa inválida"},
    {60, "60-Movimento para Título não cadastrado"},
    {79, "79-Data de Juros de mora Inválida"},
    {80, "80-Data do desconto inválida"},
    {85, "85-Título com Pagamento Vinculado."},
    {88, "88-E-mail Pagador não lido no prazo 5 dias"},
    {91, "91-Alteração de data de vencimento não permitida"}};

constexpr CodigoTexto kMotivoBaixadoInstAgencia[] = {
    {0, "00-Baixado conforme instrucoes na agencia"},
    {14, "14-Titulo protestado"},
    {15, "15-Titulo excluido"},
    {16, "16-Titulo baixado pelo banco por decurso de prazo"},
    {20, "20-Titulo baixado e transferido para desconto"}};

constexpr CodigoTexto kMotivoBaixadoViaArquivo[] = {{0, "00-Ocorrencia aceita"},
                                                    {10, "10=Baixa comandada pelo cliente"}};

constexpr CodigoTexto kMotivoBaixaRejeitada[] = {
    {4, "04-Codigo de ocorrencia nao permitido para a carteira"},
    {7, "07-Agencia\\Conta\\Digito invalidos"},
    {8, "08-Nosso numero invalido"},
    {10, "10-Carteira invalida"},
    {15, "15-Carteira\\Agencia\\Conta\\Nosso Numero invalidos"},
    {40, "40-Titulo com ordem de protesto emitido"},
    {42, "42-Codigo para baixa/devolucao via Telebradesco invalido"},
    {60, "60-Movimento para titulo nao cadastrado"},
    {77, "70-Transferencia para desconto nao permitido para a carteira"},
    {85, "85-Titulo com pagamento vinculado"}};

constexpr CodigoTexto kMotivoComandoRecusado[] = {
    {1, "01-Código do Banco inválido"},
    {2, "02-Código do registro detalhe inválido"},
    {4, "04-Código de ocorrência não permitido para a carteira"},
    {5, "05-Código de ocorrência não numérico"},
    {7, "07-Agência/Conta/dígito inválidos"},
    {8, "08-Nosso número inválido"},
    {10, "10-Carteira inválida"},
    {15, "15-Características da cobrança incompatíveis"},
    {16, "16-Data de vencimento inválida"},
    {17, "17-Data de vencimento anterior a data de emissão"},
    {18, "18-Vencimento fora do prazo de operação"},
    {20, "20-Valor do título inválido"},
    {21, "21-Espécie do Título inválida"},
    {22, "22-Espécie não permitida para a carteira"},
    {24, "24-Data de emissão inválida"},
    {28, "28-Código de desconto via Telebradesco inválido"},
    {29, "29-Valor do desconto maior/igual ao valor do Título"},
    {30, "30-Desconto a conceder não confere"},
    {31, "31-Concessão de desconto - Já existe desconto anterior"},
    {33, "33-Valor do abatimento inválido"},
    {34, "34-Valor do abatimento maior/igual ao valor do Título"},
    {36, "36-Concessão abatimento - Já existe abatimento anterior"},
    {38, "38-Prazo para protesto/ Negativação inválido"},
    {39, "39-Pedido de protesto/ Negativação não permitido para o título"},
    {40, "40-Título com ordem de protesto/ Negativação emitido"},
    {41, "41-Pedido de sustação/exclusão para título sem instrução de protesto/ Negativação"},
    {42, "42-Código para baixa/devolução inválido"},
    {45, "45-Nome do Pagador não informado"},
    {46, "46-Tipo/número de inscrição do Pagador inválidos"},
    {47, "47-Endereço do Pagador não informado"},
    {48, "48-CEP Inválido"},
    {50, "50-CEP referente a um Banco correspondente"},
    {53, "53-Tipo de inscrição do pagador avalista inválidos"},
    {60, "60-Movimento para Título não cadastrado"},
    {85, "85-Título com pagamento vinculado"},
    {86, "86-Seu número inválido"},
    {94, "94-Título Penhorado – Instrução Não Liberada pela Agência"}};

constexpr CodigoTexto kMotivoDebitoTarifas[] = {
    {2, "02-Tarifa de permanência título cadastrado"},
    {3, "03-Tarifa de sustação/Excl Negativação"},
    {4, "04-Tarifa de protesto/Inclusão Negativação"},
    {5, "05-Tarifa de outras instruções"},
    {6, "06-Tarifa de outras ocorrências"},
    {8, "08-Custas de protesto/Negativação"},
    {12, "12-Tarifa de registro"},
    {13, "13-Tarifa título pago no Bradesco"},
    {14, "14-Tarifa título pago compensação"},
    {15, "15-Tarifa título baixado não pago"},
    {16, "16-Tarifa alteração de vencimento"},
    {17, "17-Tarifa concessão abatimento"},
    {18, "18-Tarifa cancelamento de abatimento"},
    {19, "19-Tarifa concessão desconto"},
    {20, "20-Tarifa cancelamento desconto"},
    {21, "21-Tarifa título pago cics"},
    {22, "22-Tarifa título pago Internet"},
    {23, "23-Tarifa título pago term. gerencial serviços"},
    {24, "24-Tarifa título pago Pág-Contas"},
    {25, "25-Tarifa título pago Fone Fácil"},
    {26, "26-Tarifa título Déb. Postagem"},
    {27, "27-Tarifa impressão de títulos pendentes"},
    {28, "28-Tarifa título pago BDN"},
    {29, "29-Tarifa título pago Term. Multi Função"},
    {30, "30-Impressão de títulos baixados"},
    {31, "31-Impressão de títulos pagos"},
    {32, "32-Tarifa título pago Pagfor"},
    {33, "33-Tarifa reg/pgto – guichê caixa"},
    {34, "34-Tarifa título pago retaguarda"},
    {35, "35-Tarifa título pago Subcentro"},
    {36, "36-Tarifa título pago Cartão de Crédito"},
    {37, "37-Tarifa título pago Comp Eletrônica"},
    {38, "38-Tarifa título Baix. Pg. Cartório"},
    {39, "39-Tarifa título baixado acerto BCO"},
    {40, "40-Baixa registro em duplicidade"},
    {41, "41-Tarifa título baixado decurso prazo"},
    {42, "42-Tarifa título baixado Judicialmente"},
    {43, "43-Tarifa título baixado via remessa"},
    {44, "44-Tarifa título baixado rastreamento"},
    {45, "45-Tarifa título baixado conf. Pedido"},
    {46, "46-Tarifa título baixado protestado"},
    {47, "47-Tarifa título baixado p/ devolução"},
    {48, "48-Tarifa título baixado franco pagto"},
    {49, "49-Tarifa título baixado SUST/RET/CARTÓRIO"},
    {50, "50-Tarifa título baixado SUS/SEM/REM/CARTÓRIO"},
    {51, "51-Tarifa título transferido desconto"},
    {52, "52-Cobrado baixa manual"},
    {53, "53-Baixa por acerto cliente"},
    {54, "54-Tarifa baixa por contabilidade"},
    {55, "55-Tr. tentativa cons deb aut"},
    {56, "56-Tr. credito online"},
    {57, "57-Tarifa reg/pagto Bradesco Expresso"},
    {58, "58-Tarifa emissão Papeleta"},
    {59, "59-Tarifa fornec papeleta semi preenchida"},
    {60, "60-Acondicionador de papeletas (RPB)S"},
    {61, "61-Acond. De papeletas (RPB)s PERSONAL"},
    {62, "62-Papeleta formulário branco"},
    {63, "63-Formulário A4 serrilhado"},
    {64, "64-Fornecimento de softwares transmiss"},
    {65, "65-Fornecimento de softwares consulta"},
    {66, "66-Fornecimento Micro Completo"},
    {67, "67-Fornecimento MODEN"},
    {68, "68-Fornecimento de máquina FAX"},
    {69, "69-Fornecimento de máquinas óticas"},
    {70, "70-Fornecimento de Impressoras"},
    {71, "71-Reativação de título"},
    {72, "72-Alteração de produto negociado"},
    {73, "73-Tarifa emissão de contra recibo"},
    {74, "74-Tarifa emissão 2ª via papeleta"},
    {75, "75-Tarifa regravação arquivo retorno"},
    {76, "76-Arq. Títulos a vencer mensal"},
    {77, "77-Listagem auxiliar de crédito"},
    {78, "78-Tarifa cadastro cartela instrução permanente"},
    {79, "79-Canalização de Crédito"},
    {80, "80-Cadastro de Mensagem Fixa"},
    {81, "81-Tarifa reapresentação automática título"},
    {82, "82-Tarifa registro título déb. Automático"},
    {83, "83-Tarifa Rateio de Crédito"},
    {84, "84-Emissão papeleta sem valor"},
    {85, "85-Sem uso"},
    {86, "86-Cadastro de reembolso de diferença"},
    {87, "87-Relatório fluxo de pagto"},
    {88, "88-Emissão Extrato mov. Carteira"},
    {89, "89-Mensagem campo local de pagto"},
    {90, "90-Emissão Carnê"},
    {91, "91-Tarifa de envio de e-mail/SMS"},
    {92, "92-Tarifa título pago em outra instituição"},
    {93, "93-Excesso de mensagem"},
    {94, "94-Tarifa de consulta de título"},
    {95, "95-Tarifa por pagamento"},
    {96, "96-Tarifa de prorrogação de vencimento"},
    {97, "97-Emissão extrato inadimplentes"},
    {98, "98-Tarifa de alteração de dados do título"},
    {99, "99-TR Tít. Baixado por decurso prazo"},
    {100, "100-Tarifa de inclusão de negativação"},
    {101, "101-Tarifa de exclusão de negativação"},
    {102, "102-Tarifa de custas de negativação"},
    {103, "103-Tarifa de registro com QR Code PIX"},
    {104, "104-Tarifa de pagamento via PIX"},
    {105, "105-Tarifa de baixa de título negativado"},
    {106, "106-Tarifa de protesto eletrônico"},
    {107, "107-Extrato de protesto"},
    {110, "110-Tarifa reg/pagto Bradesco Expresso"}};

constexpr CodigoTexto kMotivoDesagendamento[] = {
    {81, "81-Tentativas esgotadas, baixado"},
    {82, "82-Tentativas esgotadas, pendente"},
    {83, "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
    {84, "84-Cancelado pelo Pagador e baixado, conforme negociação"}};

constexpr CodigoTexto kMotivoCEPIrregular[] = {{48, "48-CEP invalido"}};

constexpr CodigoTexto kMotivoLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"}, {15, "15-Titulo pago com cheque"}, {42, "42-Rateio nao efetuado"}};

constexpr CodigoTexto kMotivoLiquidadoOutros[] = {{0, "00-Pago com dinheiro"}, {15, "15-Pago com cheque"}};

constexpr CodigoTexto kMotivoOcorrenciasSacado[] = {
    {78, "78-Pagador alega que faturamento e indevido"}, {116, "116-Pagador aceita/reconhece o faturamento"}};

constexpr CodigoTexto kMotivoRegistroConfirmado[] = {
    {0, "00-Ocorrencia aceita"},
    {1, "01-Codigo do Banco invalido"},
    {4, "04-Codigo do movimento nao permitido para a carteira"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {21, "21-Especie do Titulo invalido"},
    {24, "24-Data da emissao invalida"},
    {38, "38-Prazo para protesto/ Negativação invalido"},
    {39, "39-Pedido para protesto/ Negativação nao permitido para titulo"},
    {43, "43-Prazo para baixa e devolucao invalido"},
    {45, "45-Nome do Pagador invalido"},
    {46, "46-Tipo/num. de inscricao do Pagador invalidos"},
    {47, "47-Endereco do Pagador nao informado"},
    {48, "48-CEP invalido"},
    {50, "50-CEP referente a Banco correspondente"},
    {53, "53-Nº de inscricao do Pagador/avalista invalidos (CPF/CNPJ)"},
    {54, "54-Pagador/avalista nao informado"},
    {67, "67-Débito automático agendado"},
    {68, "68-Débito não agendado - erro nos dados de remessa"},
    {69, "69-Débito não agendado - Pagador não consta no cadastro de autorizante"},
    {70, "70-Débito não agendado - Beneficiário não autorizado pelo Pagador"},
    {71, "71-Débito não agendado - Beneficiário não participa da modalidade de débito automático"},
    {72, "72-Débito não agendado - Código de moeda diferente de R$"},
    {73, "73-Débito não agendado - Data de vencimento inválida/vencida"},
    {75, "75-Débito não agendado - Tipo do número de inscrição do pagador debitado inválido"},
    {76, "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
         "empresas cadastradas nessa condição"},
    {86, "86-Seu número do documento inválido"},
    {89, "89-Email Pagador não enviado – título com débito automático"},
    {90, "90-Email pagador não enviado – título de cobrança sem registro"}};

constexpr const char* kMotivoPIX[][2] = {
    {"P1", "P1-Registrado com QR CODE PIX"},
    {"P2", "P2-Registrado sem QR CODE PIX"},
    {"P3", "P3-Chave Pix Inválida"},
    {"P4", "P4-Chave Pix sem Cadastro no DICT"},
    {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
    {"P6", "P6-Identificador (TXID) em Duplicidade"},
    {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
    {"P8", "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"}};

constexpr CodigoTexto kMotivoRegistroRecusado[] = {
    {2, "02-Codigo do registro detalhe invalido"},
    {3, "03-Codigo da Ocorrencia Invalida"},
    {4, "04-Codigo da Ocorrencia nao permitida para a carteira"},
    {5, "05-Codigo de Ocorrencia nao numerico"},
    {7, "Agencia\\Conta\\Digito invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {13, "Identificacao da emissao do bloqueto invalida"},
    {16, "Data de vencimento invalida"},
    {18, "Vencimento fora do prazo de operacao"},
    {20, "Valor do Titulo invalido"},
    {21, "Especie do Titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {24, "Data de emissao invalida"},
    {28, "Codigo do desconto invalido"},
    {38, "Prazo para protesto invalido"},
    {44, "Agencia Beneficiario nao prevista"},
    {45, "Nome do pagador nao informado"},
    {46, "Tipo/numero de inscricao do pagador invalidos"},
    {47, "Endereco do pagador nao informado"},
    {48, "CEP Invalido"},
    {50, "CEP irregular - Banco Correspondente"},
    {63, "Entrada para titulo ja cadastrado"},
    {65, "Limite excedido"},
    {66, "Numero autorizacao inexistente"},
    {68, "Debito nao agendado - erro nos dados de remessa"},
    {69, "Debito nao agendado - Pagador nao consta no cadastro de autorizante"},
    {70, "Debito nao agendado - Beneficiario nao autorizado pelo Pagador"},
    {71, "Debito nao agendado - Beneficiario nao participa do debito Automatico"},
    {72, "Debito nao agendado - Codigo de moeda diferente de R$"},
    {73, "Debito nao agendado - Data de vencimento invalida"},
    {74, "Debito nao agendado - Conforme seu pedido titulo nao registrado"},
    {75, "Debito nao agendado - Tipo de numero de inscricao do debitado invalido"}};

bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

}  // namespace

TO TRUDaBancoBradesco::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  return TO::toRetornoOutrasOcorrencias;
}

std::string TRUDaBancoBradesco::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  if (v != TO::toRetornoRegistroConfirmado && tabela::Codigo(kRetornoComum, v, codigo)) return codigo;
  return "02";
}

std::string TRUDaBancoBradesco::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = c240(RUDaBoleto()) ? tabela::Texto(kDescricao240, codigo) : tabela::Texto(kDescricao400, codigo);
  if (texto == nullptr) texto = tabela::Texto(kDescricaoComum, codigo);
  return texto == nullptr ? std::string() : texto;
}

TO TRUDaBancoBradesco::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

std::string TRUDaBancoBradesco::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kCodRemessa240, v, codigo) : tabela::Codigo(kCodRemessa400, v, codigo))
    return codigo;
  return "01";
}

std::string TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao(TO v, const std::string& motivo) {
  const int codigo = IsInteger(motivo) ? static_cast<int>(StrToIntDef(motivo, 999)) : 999;
  const char* texto = nullptr;
  switch (v) {
    case TO::toRetornoAlteracaoOutrosDadosRejeitada: texto = tabela::Texto(kMotivoAlteracaoRejeitada, codigo); break;
    case TO::toRetornoBaixadoInstAgencia: texto = tabela::Texto(kMotivoBaixadoInstAgencia, codigo); break;
    case TO::toRetornoBaixadoViaArquivo: texto = tabela::Texto(kMotivoBaixadoViaArquivo, codigo); break;
    case TO::toRetornoBaixaRejeitada: texto = tabela::Texto(kMotivoBaixaRejeitada, codigo); break;
    case TO::toRetornoComandoRecusado: texto = tabela::Texto(kMotivoComandoRecusado, codigo); break;
    case TO::toRetornoDebitoTarifas: texto = tabela::Texto(kMotivoDebitoTarifas, codigo); break;
    case TO::toRetornoDesagendamentoDebitoAutomatico: texto = tabela::Texto(kMotivoDesagendamento, codigo); break;
    case TO::toRetornoEntradaRejeitaCEPIrregular: texto = tabela::Texto(kMotivoCEPIrregular, codigo); break;
    case TO::toRetornoLiquidado: texto = tabela::Texto(kMotivoLiquidado, codigo); break;
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoLiquidadoEmCartorio: texto = tabela::Texto(kMotivoLiquidadoOutros, codigo); break;
    case TO::toRetornoOcorrenciasDoSacado: texto = tabela::Texto(kMotivoOcorrenciasSacado, codigo); break;
    case TO::toRetornoRegistroConfirmado:
      for (const auto& p : kMotivoPIX)
        if (motivo == p[0]) return p[1];
      texto = tabela::Texto(kMotivoRegistroConfirmado, codigo);
      break;
    case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kMotivoRegistroRecusado, codigo); break;
    default: break;
  }
  return texto == nullptr ? motivo + " - Outros Motivos" : std::string(texto);
}

}  // namespace boleto
