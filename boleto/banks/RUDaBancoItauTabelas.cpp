// Itaú occurrence codes both ways, occurrence descriptions, rejection and information
// texts of return lines, and liquidation channels.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoItau.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;
using tabela::Ocorrencia;

// Holds Itaú's code tables and the lookups over them: occurrence codes to types and back,
// occurrence descriptions, rejection texts and liquidation channels. Return occurrences are
// searched first in the table of the layout set in the component and then in a common one;
// remittance codes use one table for reading and one for each layout for writing. A rejection text
// depends on the occurrence type as well as on the number, so the type has to be decoded first.
// Lookups that find nothing answer with a fixed fallback or an empty text instead of throwing.
constexpr Ocorrencia kRetorno400[] = {
    {7, TO::toRetornoLiquidadoParcialmente, "07-Liquidação Parcial – Cobrança Inteligente"},
    {59, TO::toRetornoBaixaCreditoCCAtravesSispag, "59-Baixa Por Crédito em C/C Através do Sispag"},
    {64, TO::toRetornoEntradaConfirmadaRateioCredito, "64-Entrada Confirmada com Rateio de Crédito"},
    {65, TO::toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque – Aguardando Compensação"},
    {69, TO::toRetornoChequeDevolvido, "69-Cheque Devolvido"},
    {71, TO::toRetornoEntradaRegistradaAguardandoAvaliacao, "71-Entrada Registrada, Aguardando Avaliação"},
    {72, TO::toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp,
     "72-Baixa por Crédito em C/C Através do Sispag sem Título Correspondente"},
    {73, TO::toRetornoConfirmacaoEntradaCobrancaSimples,
     "73-Confirmação de Entrada na Cobrança Simples – Entrada não Aceita na Cobrança Contratual"},
    {76, TO::toRetornoChequeCompensado, "76-Cheque Compensado"}};

// Code 94 is the one return code kept apart for the 240 layout. Under 400 neither searched table
// has that number, so CodOcorrenciaToTipo answers toRetornoOutrasOcorrencias for it. A row added
// here is invisible while the 400 layout is set; a code that holds for both layouts belongs in
// kRetornoComum.
constexpr Ocorrencia kRetorno240[] = {
    {94, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar,
     "94-Confirma Recebimento de Instrução de não Negativar"}};

// Searched after the layout's own table, so a code repeated there would win over the row here; as
// they stand, the tables share no code. Types must stay unique as well, because
// TipoOcorrenciaToCod searches by type and can give back only one code. Each text carries its own
// number as a prefix and nothing adds it later, so a new row needs both key and prefix. Write keys
// without a leading zero, since in C++ 010 is octal and means 8. Numbers without a row, such as 22
// or 31, decode as toRetornoOutrasOcorrencias.
constexpr Ocorrencia kRetornoComum[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada"},
    {5, TO::toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados - Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixaPorTerSidoLiquidado, "10-Baixa por ter sido Liquidado"},
    {11, TO::toRetornoTituloEmSer, "11-Em Ser"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixas Rejeitadas"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instruções Rejeitadas"},
    {17, TO::toRetornoAlteracaoDadosRejeitados, "17-Alteração/Exclusão de Dados Rejeitados"},
    {18, TO::toRetornoCobrancaContratual, "18-Cobrança Contratual - Instruções/Alterações Rejeitadas/Pendentes"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma Recebimento de Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma Recebimento de Instrução de Sustação de Protesto/Tarifa"},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "21-Confirma Recebimento de Instrução de Não Protestar"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Título Enviado a Cartório/Tarifa"},
    {24, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24-Instrução de Protesto Rejeitada / Sustada / Pendente"},
    {25, TO::toRetornoAlegacaoDoSacado, "25-Alegações do Pagador"},
    {26, TO::toRetornoTarifaAvisoCobranca, "26-Tarifa de Aviso de Cobrança"},
    {27, TO::toRetornoTarifaExtratoPosicao, "27-Tarifa de Extrato Posição"},
    {28, TO::toRetornoTarifaDeRelacaoDasLiquidacoes, "28-Tarifa de Relação das Liquidações"},
    {29, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "29-Tarifa de Manutenção de Títulos Vencidos"},
    {30, TO::toRetornoDebitoTarifas, "30-Débito Mensal de Tarifas"},
    {32, TO::toRetornoBaixaPorProtesto, "32-Baixa por ter sido Protestado"},
    {33, TO::toRetornoCustasProtesto, "33-Custas de Protesto"},
    {34, TO::toRetornoCustasSustacao, "34-Custas de Sustação"},
    {35, TO::toRetornoCustasCartorioDistribuidor, "35-Custas de Cartório Distribuidor"},
    {36, TO::toRetornoCustasEdital, "36-Custas de Edital"},
    {37, TO::toRetornoTarifaEmissaoBoletoEnvioDuplicata, "37-Tarifa de Emissão de Boleto/Tarifa de Envio de Duplicata"},
    {38, TO::toRetornoTarifaInstrucao, "38-Tarifa de Instrução"},
    {39, TO::toRetornoTarifaOcorrencias, "39-Tarifa de Ocorrências"},
    {40, TO::toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata, "40-Tarifa Mensal de Emissão de Boleto/Tarifa Mensal de Envio de Duplicata"},
    {41, TO::toRetornoDebitoMensalTarifasExtradoPosicao, "41-Débito Mensal de Tarifas – Extrato de Posição"},
    {42, TO::toRetornoDebitoMensalTarifasOutrasInstrucoes, "42-Débito Mensal de Tarifas – Outras Instruções"},
    {43, TO::toRetornoDebitoMensalTarifasManutencaoTitulosVencidos, "43-Débito Mensal de Tarifas – Manutenção de Títulos Vencidos"},
    {44, TO::toRetornoDebitoMensalTarifasOutrasOcorrencias, "44-Débito Mensal de Tarifas – Outras Ocorrências"},
    {45, TO::toRetornoDebitoMensalTarifasProtestos, "45-Débito Mensal de Tarifas – Protesto"},
    {46, TO::toRetornoDebitoMensalTarifasSustacaoProtestos, "46-Débito Mensal de Tarifas – Sustação de Protesto"},
    {47, TO::toRetornoBaixaTransferenciaParaDesconto, "47-Baixa com Transferência para Desconto"},
    {48, TO::toRetornoCustasSustacaoJudicial, "48-Custas de Sustação Judicial"},
    {51, TO::toRetornoTarifaMensalRefEntradasBancosCorrespCarteira, "51-Tarifa Mensal Ref. a Entradas Bancos Correspondentes na Carteira"},
    {52, TO::toRetornoTarifaMensalBaixasCarteira, "52-Tarifa Mensal Baixas na Carteira"},
    {53, TO::toRetornoTarifaMensalBaixasBancosCorrespCarteira, "53-Tarifa Mensal Baixas em Bancos Correspondentes na Carteira"},
    {54, TO::toRetornoTarifaMensalLiquidacoesCarteira, "54-Tarifa Mensal de Liquidações na Carteira"},
    {55, TO::toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira, "55-Tarifa Mensal de Liquidações em Bancos Correspondentes na Carteira"},
    {56, TO::toRetornoCustasIrregularidade, "56-Custas de Irregularidade"},
    {57, TO::toRetornoInstrucaoCancelada, "57-Instrução Cancelada"},
    {60, TO::toRetornoEntradaRejeitadaCarne, "60-Entrada Rejeitada Carnê"},
    {61, TO::toRetornoTarifaEmissaoAvisoMovimentacaoTitulos, "61-Tarifa Emissão Aviso de Movimentação de Títulos"},
    {62, TO::toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos, "62-Débito Mensal de Tarifa - Aviso de Movimentação de Títulos"},
    {63, TO::toRetornoTituloSustadoJudicialmente, "63-Título Sustado Judicialmente"},
    {74, TO::toRetornoInstrucaoNegativacaoExpressaRejeitada, "74-Instrução de Negativação Expressa Rejeitada"},
    {75, TO::toRetornoConfRecebimentoInstEntradaNegativacaoExpressa, "75-Confirma o Recebimento de Instrução de Entrada em Negativação Expressa"},
    {77, TO::toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa, "77-Confirma o Recebimento de Instrução de Exclusão de Entrada em Negativação Expressa"},
    {78, TO::toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa, "78-Confirma o Recebimento de Instrução de Cancelamento da Negativação Expressa"},
    {79, TO::toRetornoNegativacaoExpressaInformacional, "79-Negativação Expressa Informacional"},
    {80, TO::toRetornoConfEntradaNegativacaoExpressaTarifa, "80-Confirmação de Entrada em Negativação Expressa – Tarifa"},
    {82, TO::toRetornoConfCancelamentoNegativacaoExpressaTarifa, "82-Confirmação do Cancelamento de Negativação Expressa – Tarifa"},
    {83, TO::toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa, "83-Confirmação da Exclusão/Cancelamento da Negativação Expressa por Liquidação – Tarifa"},
    {85, TO::toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica, "85-Tarifa por Boleto (até 03 Envios) Cobrança Ativa Eletrônica"},
    {86, TO::toRetornoTarifaEmailCobrancaAtivaEletronica, "86-Tarifa E-mail Cobrança Ativa Eletrônica"},
    {87, TO::toRetornoTarifaSMSCobrancaAtivaEletronica, "87-Tarifa SMS Cobrança Ativa Eletrônica"},
    {88, TO::toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica, "88-Tarifa Mensal por Boleto (até 03 Envios) Cobrança Ativa Eletrônica"},
    {89, TO::toRetornoTarifaMensalEmailCobrancaAtivaEletronica, "89-Tarifa Mensal E-mail Cobrança Ativa Eletrônica"},
    {90, TO::toRetornoTarifaMensalSMSCobrancaAtivaEletronica, "90-Tarifa Mensal SMS Cobrança Ativa Eletrônica"},
    {91, TO::toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa, "91-Tarifa Mensal de Exclusão de Entrada de Negativação Expressa"},
    {92, TO::toRetornoTarifaMensalCancelamentoNegativacaoExpressa, "92-Tarifa Mensal de Cancelamento de Negativação Expressa"},
    {93, TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao, "93-Tarifa Mensal de Exclusão/Cancelamento de Negativação Expressa por Liquidação"}};

// Turns a remittance code back into a type, whatever the layout. It does not mirror the writing
// tables below: 18 reads as toRemessaCancelarInstrucaoProtestoBaixa, while both writing tables use
// 18 for toRemessaSustarProtesto, and 30 and 49 exist only here. Code 1 has no row because the
// fallback of CodOcorrenciaToTipoRemessa already gives toRemessaRegistrar. A change made in one of
// the three tables does not reach the others.
constexpr CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarUsoEmpresa}, {8, TO::toRemessaAlterarSeuNumero},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaCancelarInstrucaoProtesto},
    {11, TO::toRemessaProtestoFinsFalimentares}, {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {30, TO::toRemessaExcluirSacadorAvalista}, {31, TO::toRemessaOutrasAlteracoes},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente}, {35, TO::toRemessaCancelarInstrucao},
    {37, TO::toRemessaAlterarVencimentoSustarProtesto}, {38, TO::toRemessaCedenteDiscordaSacado},
    {47, TO::toRemessaCedenteSolicitaDispensaJuros}, {49, TO::toRemessaAlterarOutrosDados},
    {71, TO::toRemessaHibrido}};

// Searched by type to write the movement code of the 240 segments. Only these six types have a
// code of their own; another one, toRemessaProtestar for instance, goes out as "01". Supporting
// one more movement under 240 means adding its row here, even if the 400 table already has it.
constexpr CodigoTipo kCodRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {18, TO::toRemessaSustarProtesto},
    {10, TO::toRemessaCancelarInstrucaoProtesto}};

// Counterpart of the table above for the 400 layout, where the code lands in columns 109-110 of
// the type 1 record. It is not simply a longer copy: code 10 stands for toRemessaNaoProtestar here
// and for toRemessaCancelarInstrucaoProtesto under 240, so each layout has to be searched in its
// own table.
constexpr CodigoTipo kCodRemessa400[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {9, TO::toRemessaProtestar}, {18, TO::toRemessaSustarProtesto},
    {8, TO::toRemessaAlterarSeuNumero}, {7, TO::toRemessaAlterarUsoEmpresa}, {10, TO::toRemessaNaoProtestar},
    {11, TO::toRemessaProtestoFinsFalimentares}, {34, TO::toRemessaBaixaporPagtoDiretoCedente},
    {35, TO::toRemessaCancelarInstrucao}, {37, TO::toRemessaAlterarVencSustarProtesto},
    {38, TO::toRemessaCedenteDiscordaSacado}, {47, TO::toRemessaCedenteSolicitaDispensaJuros},
    {31, TO::toRemessaOutrasAlteracoes}, {71, TO::toRemessaHibrido}};

// --- rejection and information texts, by occurrence type --------------------------------

constexpr CodigoTexto kAlegacaoSacado[] = {
    {1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"}, {1321, "SOLICITA A DISPENSA DOS JUROS DE MORA"},
    {1339, "NÃO RECEBEU A MERCADORIA"}, {1347, "A MERCADORIA CHEGOU ATRASADA"},
    {1354, "A MERCADORIA CHEGOU AVARIADA"}, {1362, "A MERCADORIA CHEGOU INCOMPLETA"},
    {1370, "A MERCADORIA NÃO CONFERE COM O PEDIDO"}, {1388, "A MERCADORIA ESTÁ À DISPOSIÇÃO"},
    {1396, "DEVOLVEU A MERCADORIA"}, {1404, "NÃO RECEBEU A FATURA"}, {1412, "A FATURA ESTÁ EM DESACORDO COM A NOTA FISCAL"},
    {1420, "O PEDIDO DE COMPRA FOI CANCELADO"}, {1438, "A DUPLICATA FOI CANCELADA"},
    {1446, "QUE NADA DEVE OU COMPROU"}, {1453, "QUE MANTÉM ENTENDIMENTOS COM O SACADOR"},
    {1461, "QUE PAGARÁ O TÍTULO EM:"}, {1479, "QUE PAGOU O TÍTULO DIRETAMENTE AO BENEFICIÁRIO EM:"},
    {1487, "QUE PAGARÁ O TÍTULO DIRETAMENTE AO BENEFICIÁRIO EM:"}, {1495, "QUE O VENCIMENTO CORRETO É:"},
    {1503, "QUE TEM DESCONTO OU ABATIMENTO DE:"}, {1719, "PAGADOR NÃO FOI LOCALIZADO; CONFIRMAR ENDEREÇO"},
    {1727, "PAGADOR ESTÁ EM REGIME DE CONCORDATA"}, {1735, "PAGADOR ESTÁ EM REGIME DE FALÊNCIA"},
    {1750, "PAGADOR SE RECUSA A PAGAR JUROS BANCÁRIOS"}, {1768, "PAGADOR SE RECUSA A PAGAR COMISSÃO DE PERMANÊNCIA"},
    {1776, "NÃO FOI POSSÍVEL A ENTREGA DO BOLETO AO PAGADOR"}, {1784, "BOLETO NÃO ENTREGUE, MUDOU-SE/DESCONHECIDO"},
    {1792, "BOLETO NÃO ENTREGUE, CEP ERRADO/INCOMPLETO"}, {1800, "BOLETO NÃO ENTREGUE, NÚMERO NÃO EXISTE/ENDEREÇO INCOMPLETO"},
    {1818, "BOLETO NÃO RETIRADO PELO PAGADOR. REENVIADO PELO CORREIO PARA CARTEIRAS COM EMISSÃO PELO BANCO"},
    {1826, "ENDEREÇO DE E-MAIL INVÁLIDO/COBRANÇA MENSAGEM. BOLETO ENVIADO PELO CORREIO"},
    {1834, "BOLETO DDA, DIVIDA RECONHECIDA PELO PAGADOR"}, {1842, "BOLETO DDA, DIVIDA NÃO RECONHECIDA PELO PAGADOR"}};

// The keys have four digits because LerDetalheRetorno400 reads this occurrence's reason from the
// four columns 302-305 and converts it whole: "1156" becomes 1156.
constexpr CodigoTexto kInstrucaoCancelada[] = {{1156, "NÃO PROTESTAR"},
                                               {2261, "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"}};

// Belongs to one occurrence, 24, which covers instructions that were rejected, halted or are still
// pending, so a row found here is not necessarily a refusal: 3897 reports a protest that was
// carried out, and 3855 a title paid at the registry office. Code that treats each hit as an error
// would misread those.
constexpr CodigoTexto kProtestoRejeitado[] = {
    {1610, "DOCUMENTAÇÃO SOLICITADA AO CEDENTE"}, {3103, "INSUFICIÊNCIA DE DADOS NO MODELO 4006"},
    {3111, "SUSTAÇÃO SOLICITADA AG. CEDENTE"}, {3129, "TITULO NÃO ENVIADO A CARTORIO"},
    {3137, "AGUARDAR UM DIA ÚTIL APÓS O VENCIMENTO PARA PROTESTAR"}, {3145, "DM/DMI SEM COMPROVANTE AUTENTICADO OU DECLARAÇÃO"},
    {3152, "FALTA CONTRATO DE SERVIÇO (AG. CEDENTE: ENVIAR)"}, {3160, "NOME DO PAGADOR INCOMPLETO/INCORRETO"},
    {3178, "NOME DO CEDENTE INCOMPLETO/INCORRETO"}, {3186, "NOME DO SACADOR INCOMPLETO/INCORRETO"},
    {3194, "TIPO DE DOCUMENTO INCOMPATÍVEL"}, {3202, "ENDEREÇO DO PAGADOR INCOMPLETO/INCORRETO"},
    {3210, "NOME DO CEDENTE FALTANDO OU INCOMPLETO"}, {3228, "CONFIRMAÇÃO DO NOME DO PAGADOR (PESSOA FÍSICA/JURÍDICA)"},
    {3236, "PRAÇA DE PAGAMENTO INCOMPATÍVEL COM O ENDEREÇO"}, {3244, "FALTA NÚMERO DO TÍTULO"},
    {3251, "TÍTULO COM DIVERGÊNCIA DE VALOR"}, {3269, "FALTA DATA DE EMISSÃO DO TÍTULO"},
    {3277, "DATA DE EMISSÃO POSTERIOR AO VENCIMENTO"}, {3285, "FALTA DATA DE VENCIMENTO DO TÍTULO"},
    {3293, "FALTA ESPÉCIE DO TÍTULO"}, {3301, "FALTA DOCUMENTAÇÃO DO TÍTULO"},
    {3319, "PRAÇA DE PAGAMENTO NÃO ATENDIDA PELO CARTÓRIO"}, {3327, "TÍTULO COM ENDOSSO INCORRETO"},
    {3335, "FALTA ASSINATURA DO EMITENTE"}, {3343, "FALTA ENDOSSO"},
    {3350, "VALOR DO TÍTULO ABAIXO DO MÍNIMO PARA PROTESTO"}, {3368, "TÍTULO PRESCRITO"},
    {3376, "ENDEREÇO DO PAGADOR NÃO LOCALIZADO"}, {3384, "PAGADOR FALECIDO"},
    {3392, "FALTA CNPJ/CPF DO PAGADOR"}, {3400, "CNPJ/CPF DO PAGADOR INVÁLIDO"},
    {3418, "FALTA CNPJ/CPF DO CEDENTE"}, {3426, "CNPJ/CPF DO CEDENTE INVÁLIDO"},
    {3434, "TÍTULO JÁ PROTESTADO"}, {3442, "TÍTULO JÁ PAGO"}, {3459, "TÍTULO COM OCORRÊNCIA JUDICIAL"},
    {3467, "PROTESTO SUSTADO JUDICIALMENTE"}, {3475, "CARTÓRIO NÃO RECEBEU O TÍTULO"},
    {3483, "TÍTULO DEVOLVIDO PELO CARTÓRIO"}, {3491, "CUSTAS DE PROTESTO NÃO PAGAS"},
    {3509, "TÍTULO EM DUPLICIDADE NO CARTÓRIO"}, {3517, "FALTA DE DOCUMENTO COMPROBATÓRIO DA DÍVIDA"},
    {3525, "ENDEREÇO DO PAGADOR EM OUTRA COMARCA"}, {3533, "ESPÉCIE DE TÍTULO NÃO ACEITA PELO CARTÓRIO"},
    {3541, "TÍTULO SEM ACEITE"}, {3558, "CHEQUE COM CONTRA-ORDEM"}, {3566, "CHEQUE SEM DATA DE APRESENTAÇÃO"},
    {3574, "CHEQUE COM DATA DE APRESENTAÇÃO POSTERIOR"}, {3582, "CHEQUE APRESENTADO FORA DO PRAZO"},
    {3590, "CHEQUE SEM ASSINATURA DO EMITENTE"}, {3608, "CHEQUE COM DIVERGÊNCIA DE VALOR"},
    {3616, "CHEQUE SEM MOTIVO DE DEVOLUÇÃO"}, {3624, "CHEQUE COM MOTIVO DE DEVOLUÇÃO INCOMPATÍVEL"},
    {3632, "FALTA INFORMAÇÃO DO CARTÓRIO DE DISTRIBUIÇÃO"}, {3640, "CARTÓRIO DE DISTRIBUIÇÃO NÃO LOCALIZADO"},
    {3657, "PROTESTO NÃO PERMITIDO PARA O TIPO DE TÍTULO"}, {3665, "PROTESTO NÃO PERMITIDO PARA O PAGADOR"},
    {3673, "PROTESTO POR INDICAÇÃO SEM DOCUMENTAÇÃO"}, {3681, "FALTA PROCURAÇÃO DO CEDENTE"},
    {3699, "DOCUMENTAÇÃO ILEGÍVEL"}, {3707, "DOCUMENTAÇÃO INCOMPLETA"}, {3715, "DOCUMENTAÇÃO DIVERGENTE DO TÍTULO"},
    {3723, "TÍTULO SEM ENDEREÇO DE PAGAMENTO"}, {3731, "VALOR DAS CUSTAS NÃO CONFERE"},
    {3749, "PAGADOR COM ENDEREÇO INSUFICIENTE"}, {3756, "TÍTULO COM RASURA"},
    {3764, "CEDENTE NÃO AUTORIZADO A PROTESTAR"}, {3772, "TÍTULO NÃO PROTESTÁVEL NA PRAÇA"},
    {3780, "PROTESTO PENDENTE DE DOCUMENTAÇÃO"}, {3798, "PROTESTO PENDENTE DE PAGAMENTO DE CUSTAS"},
    {3806, "INTIMAÇÃO DO PAGADOR PENDENTE"}, {3814, "PAGADOR INTIMADO, AGUARDANDO PRAZO LEGAL"},
    {3822, "PROTESTO SUSTADO A PEDIDO DO CEDENTE"}, {3830, "PROTESTO CANCELADO"},
    {3848, "TÍTULO RETIRADO DO CARTÓRIO"}, {3855, "TÍTULO PAGO EM CARTÓRIO"},
    {3863, "DEVOLVIDO PELO CARTÓRIO POR IRREGULARIDADE"}, {3871, "DEVOLVIDO PELO CARTÓRIO SEM PROTESTO"},
    {3889, "CARTÓRIO SEM EXPEDIENTE"}, {3897, "PROTESTO LAVRADO"}, {3905, "PROTESTO LAVRADO COM RESSALVA"},
    {3913, "EDITAL PUBLICADO"}, {3921, "AGUARDANDO PUBLICAÇÃO DE EDITAL"},
    {3939, "PROTESTO FALIMENTAR NÃO PERMITIDO"}, {3947, "FALTA DOCUMENTAÇÃO PARA PROTESTO FALIMENTAR"},
    {3954, "PROTESTO FALIMENTAR COM PAGADOR PESSOA FÍSICA"}, {3962, "PROTESTO FALIMENTAR SUSTADO"},
    {3970, "PROTESTO FALIMENTAR CANCELADO"}, {3988, "VEDADA INTIMACAO POR EDITAL PARA PROTESTO FALIMENTAR"}};

// Small numbers are reused from table to table with other meanings: 11 is an invalid CEP here, a
// second instruction equal to the first in kInstrucaoRejeitada, and a cheque without funds in
// kChequeDevolvido. The rows can therefore not be merged into one list. Some rows, such as 8 and
// 13, say that the new value is the same as the old one, so the alteration had nothing to change.
constexpr CodigoTexto kAlteracaoRejeitada[] = {
    {2, "AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"}, {4, "SIGLA DO ESTADO INVÁLIDA"},
    {5, "DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"}, {6, "VALOR DO TÍTULO COM OUTRA ALTERAÇÃO SIMULTÂNEA"},
    {8, "NOME DO PAGADOR COM O MESMO CONTEÚDO"}, {9, "AGÊNCIA/CONTA INCORRETA"},
    {11, "CEP INVÁLIDO"}, {12, "NÚMERO INSCRIÇÃO INVÁLIDO DO SACADOR AVALISTA"},
    {13, "SEU NÚMERO COM O MESMO CONTEÚDO"}, {16, "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADA"},
    {20, "ESPÉCIE INVÁLIDA"}, {21, "AGÊNCIA COBRADORA NÃO CONSTA NO CADASTRO DE DEPOSITÁRIA OU EM ENCERRAMENTO"},
    {23, "DATA DE EMISSÃO DO TÍTULO INVÁLIDA OU COM MESMO CONTEÚDO"},
    {41, "CAMPO NÃO PERMITIDO PARA ESTA CARTEIRA"}, {42, "CÓDIGO DE INSCRIÇÃO IGUAL AO DO BENEFICIÁRIO"},
    {43, "NÚMERO DE INSCRIÇÃO INVÁLIDO"}, {53, "OPERAÇÃO DE PRORROGAÇÃO NÃO ATENDIDA"},
    {54, "VENCIMENTO ALTERADO PARA DATA ANTERIOR"}, {55, "VALOR DA COMISSÃO DE PERMANÊNCIA INVÁLIDO"},
    {56, "SEM DADOS PARA ALTERAR"}, {57, "DADOS DE DESCONTO OU ABATIMENTO INVÁLIDOS"},
    {60, "VALOR DO ABATIMENTO INVÁLIDO"}, {61, "JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {66, "DATA DE VENCIMENTO INVÁLIDA"}, {67, "VALOR DO TÍTULO INVÁLIDO"},
    {72, "VALOR DO DESCONTO MAIOR QUE O VALOR DO TÍTULO"}, {73, "DATA DO DESCONTO INVÁLIDA"},
    {74, "ALTERAÇÃO DE DADOS NÃO PERMITIDA PARA TÍTULO COM RATEIO"}, {75, "MULTA INVÁLIDA"},
    {76, "DATA DA MULTA INVÁLIDA"}, {81, "ALTERAÇÃO NÃO PERMITIDA PARA TÍTULO EM CARTÓRIO"},
    {87, "ALTERAÇÃO NÃO PERMITIDA PARA TÍTULO COM DDA"}};

// Numbers 2, 3 and 9 have no row, so a 9 is reported as "09 - Outros Motivos". Rows 5 and 11 are
// easy to confuse: 5 refuses the request because the title was already written off or settled,
// while 11 says it was paid through Sispag and has not been written off.
constexpr CodigoTexto kBaixaRejeitada[] = {
    {1, "CARTEIRA/Nº NÚMERO NÃO NUMÉRICO"},
    {4, "NOSSO NÚMERO EM DUPLICIDADE NUM MESMO MOVIMENTO"},
    {5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {6, "SOLICITAÇÃO DE BAIXA PARA TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {7, "COBRANÇA PRAZO CURTO - SOLICITAÇÃO DE BAIXA P/ TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {8, "SOLICITAÇÃO DE BAIXA PARA TÍTULO EM FLOATING"},
    {10, "VALOR DO TITULO FAZ PARTE DE GARANTIA DE EMPRESTIMO"},
    {11, "PAGO ATRAVÉS DO SISPAG POR CRÉDITO EM C/C E NÃO BAIXADO"}};

// Each text ends by saying whether the cheque may be presented again, and that answer exists only
// inside the text; no separate flag holds it. Reason 11, a first presentation without funds, says
// SIM, and 12, the second one, says NÃO. Texts 43 and 49 quote other reason numbers, so changing
// the number of a row means checking those two texts as well.
constexpr CodigoTexto kChequeDevolvido[] = {
    {11, "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {12, "CHEQUE SEM FUNDOS - SEGUNDA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {13, "CONTA ENCERRADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {14, "PRÁTICA ESPÚRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {20, "FOLHA DE CHEQUE CANCELADA POR SOLICITAÇÃO DO CORRENTISTA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {21, "CONTRA-ORDEM (OU REVOGAÇÃO) OU OPOSIÇÃO (OU SUSTAÇÃO) AO PAGAMENTO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {22, "DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURA - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {23, "CHEQUES EMITIDOS POR ENTIDADES E ÓRGÃOS DA ADMINISTRAÇÃO PÚBLICA - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {24, "BLOQUEIO JUDICIAL OU DETERMINAÇÃO DO BANCO CENTRAL DO BRASIL - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {25, "CANCELAMENTO DE TALONÁRIO PELO BANCO SACADO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {28, "CONTRA-ORDEM (OU REVOGAÇÃO) OU OPOSIÇÃO AO PAGAMENTO OCASIONADA POR FURTO OU ROUBO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {29, "CHEQUE BLOQUEADO POR FALTA DE CONFIRMAÇÃO DO RECEBIMENTO DO TALONÁRIO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {30, "FURTO OU ROUBO DE MALOTES - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {31, "ERRO FORMAL (SEM DATA DE EMISSÃO, COM O MÊS GRAFADO NUMERICAMENTE, AUSÊNCIA DE ASSINATURA, NÃO REGISTRO DO VALOR POR EXTENSO) - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {32, "AUSÊNCIA OU IRREGULARIDADE NA APLICAÇÃO DO CARIMBO DE COMPENSAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {33, "DIVERGÊNCIA DE ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {34, "CHEQUE APRESENTADO POR ESTABELECIMENTO BANCÁRIO QUE NÃO O INDICADO NO CRUZAMENTO EM PRETO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {35, "CHEQUE FRAUDADO, EMITIDO SEM PRÉVIO CONTROLE OU RESPONSABILIDADE DO ESTABELECIMENTO BANCÁRIO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {36, "CHEQUE EMITIDO COM MAIS DE UM ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {40, "MOEDA INVÁLIDA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {41, "CHEQUE APRESENTADO A BANCO QUE NÃO O SACADO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {42, "CHEQUE NÃO COMPENSÁVEL NA SESSÃO OU SISTEMA DE COMPENSAÇÃO EM QUE FOI APRESENTADO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {43, "CHEQUE DEVOLVIDO ANTERIORMENTE PELOS MOTIVOS 21, 22, 23, 24, 31 E 34, NÃO PASSÍVEL DE REAPRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {44, "CHEQUE PRESCRITO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {45, "CHEQUE EMITIDO POR ENTIDADE OBRIGADA A REALIZAR MOVIMENTAÇÃO E UTILIZAÇÃO DE RECURSOS FINANCEIROS DO TESOURO NACIONAL MEDIANTE ORDEM BANCÁRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {48, "CHEQUE DE VALOR SUPERIOR AO ESTABELECIDO, EMITIDO SEM A IDENTIFICAÇÃO DO BENEFICIÁRIO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {49, "REMESSA NULA, CARACTERIZADA PELA REAPRESENTAÇÃO DE CHEQUE DEVOLVIDO PELOS MOTIVOS 12, 13, 14, 20, 25, 28, 30, 35, 43, 44 E 45 - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"}};

// Row 42 is not a refusal: it confirms that the instruction was received and is waiting for
// analysis, in keeping with occurrence 18, which covers both rejected and pending instructions.
// Row 16 reads almost like row 16 of kAlteracaoRejeitada, but 41 and 42 mean something else there,
// so the two tables must stay apart.
constexpr CodigoTexto kCobrancaContratual[] = {
    {16, "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADOS"},
    {40, "NÃO APROVADA DEVIDO AO IMPACTO NA ELEGIBILIDADE DE GARANTIAS"},
    {41, "AUTOMATICAMENTE REJEITADA"},
    {42, "CONFIRMA RECEBIMENTO DE INSTRUÇÃO – PENDENTE DE ANÁLISE"}};

// Serves two occurrences, 3 and 60, so an edited row shows in both. A text generally opens with
// the field or subject concerned, followed by a dash and the reason, which points to what has to
// be corrected in the remittance. The limits quoted, such as 10.000.000,00 in row 7 or the 5% of
// row 35, are wording only: the generators of both layouts do not test them before writing a
// title.
constexpr CodigoTexto kRegistroRecusado[] = {
    {3, "AG. COBRADORA -NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"},
    {4, "ESTADO -SIGLA DO ESTADO INVÁLIDA"},
    {5, "DATA VENCIMENTO -PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
    {7, "VALOR DO TÍTULO -VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
    {8, "NOME DO PAGADOR -NÃO INFORMADO OU DESLOCADO"},
    {9, "AGENCIA/CONTA -AGÊNCIA ENCERRADA"},
    {10, "LOGRADOURO -NÃO INFORMADO OU DESLOCADO"},
    {11, "CEP -CEP NÃO NUMÉRICO OU CEP INVÁLIDO"},
    {12, "SACADOR / AVALISTA -NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
    {13, "ESTADO/CEP -CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
    {14, "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {15, "NOSSO NÚMERO -NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
    {18, "DATA DE ENTRADA -DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
    {19, "OCORRÊNCIA -OCORRÊNCIA INVÁLIDA"},
    {21, "AG. COBRADORA -CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE"},
    {22, "CARTEIRA -CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
    {26, "AGÊNCIA/CONTA -AGÊNCIA/CONTA NÃO LIBERADA PARA OPERAR COM COBRANÇA"},
    {27, "CNPJ INAPTO -CNPJ DO BENEFICIÁRIO INAPTO"},
    {29, "CÓDIGO EMPRESA -CATEGORIA DA CONTA INVÁLIDA"},
    {30, "ENTRADA BLOQUEADA -ENTRADAS BLOQUEADAS, CONTA SUSPENSA EM COBRANÇA"},
    {31, "AGÊNCIA/CONTA -CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {35, "VALOR DO IOF -IOF MAIOR QUE 5%"},
    {36, "QTDADE DE MOEDA -QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
    {37, "CNPJ/CPF DO PAGADOR -NÃO NUMÉRICO OU IGUAL A ZEROS"},
    {42, "NOSSO NÚMERO -NOSSO NÚMERO FORA DE FAIXA"},
    {52, "AG. COBRADORA -EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
    {53, "AG. COBRADORA -EMPRESA NÃO ACEITA BANCO CORRESPONDENTE - COBRANÇA MENSAGEM"},
    {54, "DATA DE VENCTO -BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
    {55, "DEP/BCO CORRESP -CEP NÃO PERTENCE À DEPOSITÁRIA INFORMADA"},
    {56, "DT VENCTO/BCO CORRESP -VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
    {57, "DATA DE VENCTO -CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
    {60, "ABATIMENTO -VALOR DO ABATIMENTO INVÁLIDO"},
    {61, "JUROS DE MORA -JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {62, "DESCONTO -VALOR DO DESCONTO MAIOR QUE VALOR DO TÍTULO"},
    {63, "DESCONTO DE ANTECIPAÇÃO -VALOR DA IMPORTÂNCIA POR DIA DE DESCONTO (IDD) NÃO PERMITIDO"},
    {64, "DATA DE EMISSÃO -DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {65, "TAXA FINANCTO -TAXA INVÁLIDA (VENDOR)"},
    {66, "DATA DE VENCTO -INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
    {67, "VALOR/QTIDADE -VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
    {68, "CARTEIRA -CARTEIRA INVÁLIDA OU NÃO CADASTRADA NO INTERCÂMBIO DA CARTEIRA"},
    {69, "CARTEIRA -CARTEIRA INVÁLIDA PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {70, "AGÊNCIA/CONTA -BENEFICIÁRIO NÃO CADASTRADO PARA FAZER RATEIO DE CRÉDITO"},
    {78, "AGÊNCIA/CONTA -DUPLICIDADE DE AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO DE CRÉDITO"},
    {80, "AGÊNCIA/CONTA -QUANTIDADE DE CONTAS BENEFICIÁRIAS DO RATEIO MAIOR DO QUE O PERMITIDO (MÁXIMO DE 30 CONTAS POR TÍTULO)"},
    {81, "AGÊNCIA/CONTA -CONTA PARA RATEIO DE CRÉDITO INVÁLIDA / NÃO PERTENCE AO ITAÚ"},
    {82, "DESCONTO/ABATIMENTO -DESCONTO/ABATIMENTO NÃO PERMITIDO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {83, "VALOR DO TÍTULO -VALOR DO TÍTULO MENOR QUE A SOMA DOS VALORES ESTIPULADOS PARA RATEIO"},
    {84, "AGÊNCIA/CONTA -AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO É A CENTRALIZADORA DE CRÉDITO DO BENEFICIÁRIO"},
    {85, "AGÊNCIA/CONTA -AGÊNCIA/CONTA DO BENEFICIÁRIO É CONTRATUAL / RATEIO DE CRÉDITO NÃO PERMITIDO"},
    {86, "TIPO DE VALOR -CÓDIGO DO TIPO DE VALOR INVÁLIDO / NÃO PREVISTO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {87, "AGÊNCIA/CONTA -REGISTRO TIPO 4 SEM INFORMAÇÃO DE AGÊNCIAS/CONTAS BENEFICIÁRIAS DO RATEIO"},
    {90, "NRO DA LINHA -COBRANÇA MENSAGEM - NÚMERO DA LINHA DA MENSAGEM INVÁLIDO OU QUANTIDADE DE LINHAS EXCEDIDAS"},
    {91, "DAC -DAC AGÊNCIA / CONTA CORRENTE INVÁLIDO"},
    {92, "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
    {93, "ESTADO -SIGLA ESTADO INVÁLIDA"},
    {94, "ESTADO -SIGLA ESTADO INCOMPATÍVEL COM CEP DO PAGADOR"},
    {95, "CEP -CEP DO PAGADOR NÃO NUMÉRICO OU INVÁLIDO"},
    {96, "ENDEREÇO -ENDEREÇO / NOME / CIDADE DO PAGADOR INVÁLIDO"},
    {97, "SEM MENSAGEM -COBRANÇA MENSAGEM SEM MENSAGEM (SÓ DE CAMPOS FIXOS), PORÉM COM REGISTRO DO TIPO 7 OU 8"},
    {98, "REGISTRO MENSAGEM -REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
    {99, "FLASH INVÁLIDO -CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"}};

// The keys in the 6000s are divided between this table and kNegativacaoInformacional according to
// the occurrence: refusals under 74 are here, notices under 79 are there. No key is in both, so a
// number looked up under the wrong type gets the generic fallback and not a misleading text.
constexpr CodigoTexto kNegativacaoRejeitada[] = {
    {6007, "INCLUSÃO BLOQUEADA FACE A DETERMINAÇÃO JUDICIAL"},
    {6015, "INCONSISTÊNCIAS NAS INFORMAÇÕES DE ENDEREÇO"},
    {6023, "TÍTULO JÁ DECURSADO"},
    {6031, "INCLUSÃO CONDICIONADA A APRESENTAÇÃO DE DOCUMENTO DE DÍVIDA"},
    {6163, "EXCLUSÃO NÃO PERMITIDA, REGISTRO SUSPENSO"},
    {6171, "EXCLUSÃO PARA REGISTRO INEXISTENTE"},
    {6379, "REJEIÇÃO POR DADO(S) INCONSISTENTE(S)"}};

// Rows 23 and 26 have the same text, yet both are needed because the search goes by number;
// without one of them its number would be reported as "Outros Motivos". Rows 24 and 25 are
// opposites: in 24 the instruction fails because a protest instruction exists for the title, in 25
// because none does. Rows 40 to 42 make a similar distinction for the Negativação Expressa.
constexpr CodigoTexto kInstrucaoRejeitada[] = {
    {1, "INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
    {3, "CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {6, "NOSSO NÚMERO IGUAL A ZEROS"},
    {9, "CNPJ/CPF DO SACADOR/AVALISTA INVÁLIDO"},
    {10, "VALOR DO ABATIMENTO IGUAL OU MAIOR QUE O VALOR DO TÍTULO"},
    {11, "SEGUNDA INSTRUÇÃO IGUAL À PRIMEIRA"},
    {14, "REGISTRO EM DUPLICIDADE"},
    {15, "CNPJ/CPF INFORMADO SEM NOME DO SACADOR/AVALISTA"},
    {19, "VALOR DO ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
    {20, "EXISTE SUSTACAO DE PROTESTO PENDENTE PARA O TITULO"},
    {21, "TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {22, "TÍTULO BAIXADO OU LIQUIDADO"},
    {23, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
    {24, "INSTRUÇÃO INCOMPATÍVEL - EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {25, "INSTRUÇÃO INCOMPATÍVEL - NÃO EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {26, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
    {27, "INSTRUÇÃO NÃO ACEITA POR NÃO TER SIDO EMITIDA A ORDEM DE PROTESTO AO CARTÓRIO"},
    {28, "JÁ EXISTE UMA MESMA INSTRUÇÃO CADASTRADA ANTERIORMENTE PARA O TÍTULO"},
    {29, "VALOR LÍQUIDO + VALOR DO ABATIMENTO DIFERENTE DO VALOR DO TÍTULO REGISTRADO"},
    {30, "EXISTE UMA INSTRUÇÃO DE NÃO PROTESTAR ATIVA PARA O TÍTULO"},
    {31, "EXISTE UMA OCORRÊNCIA DO SACADO QUE BLOQUEIA A INSTRUÇÃO"},
    {32, "DEPOSITÁRIA DO TÍTULO = 9999 OU CARTEIRA NÃO ACEITA PROTESTO"},
    {33, "ALTERAÇÃO DE VENCIMENTO IGUAL À REGISTRADA NO SISTEMA OU QUE TORNA O TÍTULO VENCIDO"},
    {34, "INSTRUÇÃO DE EMISSÃO DE AVISO DE COBRANÇA PARA TÍTULO VENCIDO ANTES DO VENCIMENTO"},
    {35, "SOLICITAÇÃO DE CANCELAMENTO DE INSTRUÇÃO INEXISTENTE"},
    {36, "TÍTULO SOFRENDO ALTERAÇÃO DE CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
    {37, "INSTRUÇÃO NÃO PERMITIDA PARA A CARTEIRA"},
    {38, "INSTRUÇÃO NÃO PERMITIDA PARA TÍTULO COM RATEIO DE CRÉDITO"},
    {40, "INSTRUÇÃO INCOMPATÍVEL - NÃO EXISTE INSTRUÇÃO DE NEGATIVAÇÃO EXPRESSA PARA O TÍTULO"},
    {41, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM ENTRADA EM NEGATIVAÇÃO EXPRESSA"},
    {42, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM NEGATIVAÇÃO EXPRESSA CONCLUÍDA"},
    {43, "PRAZO INVÁLIDO PARA NEGATIVAÇÃO EXPRESSA - MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO"},
    {45, "INSTRUÇÃO INCOMPATÍVEL PARA O MESMO TÍTULO NESTA DATA"},
    {47, "INSTRUÇÃO NÃO PERMITIDA - ESPÉCIE INVÁLIDA"},
    {48, "DADOS DO PAGADOR INVÁLIDOS (CPF / CNPJ / NOME)"},
    {49, "DADOS DO ENDEREÇO DO PAGADOR INVÁLIDOS"},
    {50, "DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {51, "INSTRUÇÃO NÃO PERMITIDA - TÍTULO COM NEGATIVAÇÃO EXPRESSA AGENDADA"}};

// These are progress notices, not errors: rows 6049 to 6155 report what happened to the postal
// delivery, and the rows from 6478 on tell the stage that the Negativação has reached.
// CodMotivoRejeicaoToDescricao returns them exactly as it returns rejection texts, so a caller has
// to look at the occurrence type to tell a notice from a refusal.
constexpr CodigoTexto kNegativacaoInformacional[] = {
    {6049, "INFORMAÇÃO DOS CORREIOS – MUDOU-SE"}, {6056, "INFORMAÇÃO DOS CORREIOS – DESCONHECIDO"},
    {6064, "INFORMAÇÃO DOS CORREIOS – RECUSADO"}, {6072, "INFORMAÇÃO DOS CORREIOS – AUSENTE"},
    {6080, "INFORMAÇÃO DOS CORREIOS – NÃO PROCURADO"}, {6098, "INFORMAÇÃO DOS CORREIOS – ENDEREÇO INSUFICIENTE"},
    {6106, "INFORMAÇÃO DOS CORREIOS – NÃO EXISTE O NÚMERO"}, {6114, "INFORMAÇÃO DOS CORREIOS – FALECIDO"},
    {6122, "INFORMAÇÃO DOS CORREIOS – INFORMAÇÃO ESCRITA PELO PORTEIRO OU SÍNDICO"},
    {6130, "INFORMAÇÃO DOS CORREIOS – CEP INCORRETO"}, {6148, "INFORMAÇÃO DOS CORREIOS – OUTROS"},
    {6155, "INFORMAÇÃO DOS CORREIOS – DEVOLUÇÃO NÃO INFORMADA"},
    {6478, "COMUNICADO DE NEGATIVAÇÃO ENVIADO AO PAGADOR"}, {6486, "COMUNICADO DE NEGATIVAÇÃO ENTREGUE AO PAGADOR"},
    {6494, "COMUNICADO DE NEGATIVAÇÃO DEVOLVIDO"}, {6502, "NEGATIVAÇÃO EFETIVADA"},
    {6510, "NEGATIVAÇÃO SUSPENSA"}, {6528, "NEGATIVAÇÃO REATIVADA"}, {6536, "NEGATIVAÇÃO EXCLUÍDA POR PAGAMENTO"},
    {6544, "NEGATIVAÇÃO EXCLUÍDA A PEDIDO DO BENEFICIÁRIO"}, {6551, "NEGATIVAÇÃO EXCLUÍDA POR DECURSO DE PRAZO"},
    {6569, "NEGATIVAÇÃO EXCLUÍDA POR DETERMINAÇÃO JUDICIAL"}, {6577, "NEGATIVAÇÃO EXCLUÍDA POR BAIXA DO TÍTULO"},
    {6585, "NEGATIVAÇÃO EXCLUÍDA POR ALTERAÇÃO DE DADOS"}, {6593, "NEGATIVAÇÃO CANCELADA"},
    {6601, "NEGATIVAÇÃO PENDENTE DE CONFIRMAÇÃO DO ÓRGÃO"}, {6618, "NEGATIVAÇÃO RECUSADA PELO ÓRGÃO"},
    {6627, "NEGATIVAÇÃO EM ANÁLISE PELO ÓRGÃO"}, {6635, "NEGATIVAÇÃO COM ENDEREÇO ATUALIZADO"},
    {6643, "NEGATIVAÇÃO AGUARDANDO PRAZO DE COMUNICAÇÃO"}};

// A confirmed entry can still bring a remark, for example 3, which tells that the title was moved
// from discount to simple collection. A reason found under toRetornoRegistroConfirmado therefore
// does not undo the confirmation.
constexpr CodigoTexto kRegistroConfirmado[] = {
    {1, "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    {2, "ESTADO COM DETERMINAÇÃO LEGAL QUE IMPEDE A INSCRIÇÃO DE INADIMPLENTES NOS CADASTROS DE PROTEÇÃO AO CRÉDITO"},
    {3, "BOLETO NÃO LIQUIDADO NO DESCONTO DE DUPLICATAS E TRANSFERIDO PARA COBRANÇA SIMPLES"}};


// The choice follows the component's LayoutRemessa, not the content of the file being read, so
// that property must agree with a return file before its lines are decoded. A value other than
// c240 is treated as the 400 layout.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }


}  // namespace

// Searches the layout's own table and then the common one. With 400 set, 7 gives
// toRetornoLiquidadoParcialmente; with 240 set, the same 7 is in neither searched table and gives
// toRetornoOutrasOcorrencias. LerDetalheRetorno400 passes 0 when the occurrence columns are not
// numeric, and since no table has a row 0 it ends in the same fallback.
TO TRUDaBancoItau::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookups below: it may be read only after one of them
  // has returned true.
  TO tipo;
  // The two arrays differ in length and so in type, which is why the condition chooses between two
  // calls and not between two tables passed to one call.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  // An unlisted code is not treated as an error. The title gets this catch-all type, which has no
  // table of reasons, so its reasons come out with the generic text.
  return TO::toRetornoOutrasOcorrencias;
}

// Reverse of CodOcorrenciaToTipo, searching the tables in the same order so that both agree on a
// code. A type that belongs to the other layout is not found: toRetornoChequeDevolvido has code 69
// under 400, but under 240 it falls through to "02".
std::string TRUDaBancoItau::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  if (tabela::Codigo(kRetornoComum, v, codigo)) return codigo;
  // This is also the code of toRetornoRegistroConfirmado, so the result alone does not tell a
  // confirmed entry from a type without a code; toRetornoOutrasOcorrencias, for one, comes out
  // this way.
  return "02";
}

// Goes from type to code and from code to text, and so inherits the fallback of the first step: a
// type without a code is described as "02-Entrada Confirmada". For toRetornoLiquidado the code is
// 6, the layout's table has no such row, and the common table supplies "06-Liquidação Normal".
std::string TRUDaBancoItau::TipoOcorrenciaToDescricao(TO v) {
  // The tables are keyed by int while the code is text, hence the conversion; the default of 0
  // matches no row in them.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = c240(RUDaBoleto()) ? tabela::Texto(kRetorno240, codigo) : tabela::Texto(kRetorno400, codigo);
  // The common table is tried only when the layout's table had no row, the same order in which
  // TipoOcorrenciaToCod found the code. Changing the order in one method alone could pair a type
  // with the text of another once the tables share a number.
  if (texto == nullptr) texto = tabela::Texto(kRetornoComum, codigo);
  // Building a std::string from a null pointer is undefined behaviour, so the missing text is
  // turned into an empty string first.
  return texto == nullptr ? std::string() : texto;
}

// Takes no account of the layout, unlike TipoOcorrenciaToCodRemessa. Code 6 gives
// toRemessaAlterarVencimento under either one.
TO TRUDaBancoItau::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Both 1 and a number without a row end as toRemessaRegistrar, so an unknown code reads as a new
  // entry. The conditional also keeps tipo from being read when the lookup did not fill it.
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Supplies the movement code to both generators: columns 16-17 of each 240 segment and columns
// 109-110 of the 400 type 1 record. toRemessaBaixar has code 2 in both layouts, while
// toRemessaProtestar has code 9 under 400 and no row under 240, where it becomes "01".
std::string TRUDaBancoItau::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kCodRemessa240, v, codigo) : tabela::Codigo(kCodRemessa400, v, codigo))
    return codigo;
  // This is how toRemessaRegistrar gets its code, as neither writing table has a row for it; a
  // type left out of the table in use gets the same answer. In the 240 generator "01" is also the
  // condition for segment R.
  return "01";
}

// Picks a table by occurrence type and then a text by number, because the number alone is
// ambiguous: 4 is an invalid state in kRegistroRecusado but a duplicated "nosso número" in
// kBaixaRejeitada. LerDetalheRetorno400 calls it once for each nonzero reason, with the type
// already decoded, and stores the text next to the code that was read.
std::string TRUDaBancoItau::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // Remains null both when the type has no table and when its table lacks the number, so one test
  // after the switch covers the two cases.
  const char* texto = nullptr;
  switch (v) {
    // Some of these texts are left open, such as 1313 ("...VENCIMENTO PARA") and 1461 ("QUE PAGARÁ
    // O TÍTULO EM:"). The date or amount they lead up to is not added here, so the text alone is
    // incomplete.
    case TO::toRetornoAlegacaoDoSacado: texto = tabela::Texto(kAlegacaoSacado, motivo); break;
    case TO::toRetornoInstrucaoCancelada: texto = tabela::Texto(kInstrucaoCancelada, motivo); break;
    case TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente: texto = tabela::Texto(kProtestoRejeitado, motivo); break;
    case TO::toRetornoAlteracaoDadosRejeitados: texto = tabela::Texto(kAlteracaoRejeitada, motivo); break;
    case TO::toRetornoBaixaRejeitada: texto = tabela::Texto(kBaixaRejeitada, motivo); break;
    case TO::toRetornoChequeDevolvido: texto = tabela::Texto(kChequeDevolvido, motivo); break;
    case TO::toRetornoCobrancaContratual: texto = tabela::Texto(kCobrancaContratual, motivo); break;
    // The two labels share one table: a refused carnê entry is explained with the same reasons as
    // an ordinary refused entry.
    case TO::toRetornoEntradaRejeitadaCarne:
    case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kRegistroRecusado, motivo); break;
    case TO::toRetornoInstrucaoNegativacaoExpressaRejeitada: texto = tabela::Texto(kNegativacaoRejeitada, motivo); break;
    case TO::toRetornoInstrucaoRejeitada: texto = tabela::Texto(kInstrucaoRejeitada, motivo); break;
    case TO::toRetornoNegativacaoExpressaInformacional: texto = tabela::Texto(kNegativacaoInformacional, motivo); break;
    case TO::toRetornoRegistroConfirmado: texto = tabela::Texto(kRegistroConfirmado, motivo); break;
    // A type without a case, such as toRetornoLiquidado, gets the generic text for whatever reason
    // comes with it. A new table has no effect until it is given a case in this switch.
    default: break;
  }
  if (texto != nullptr) return texto;
  // Keeps the number visible when there is no text for it: 7 becomes "07 - Outros Motivos" and 12
  // becomes "12 - Outros Motivos". Copy counts from 1 and takes at most two characters, which
  // fixes the width of the prefix.
  return Copy(PadLeft(std::to_string(motivo), 2, '0'), 1, 2) + " - Outros Motivos";
}

// Channel codes mix letters and digits, so the search compares strings and not numbers.
// LerDetalheRetorno400 passes columns 393-394 of the line; a blank field is empty after trimming,
// matches no row and gives an empty description.
std::string TRUDaBancoItau::CodigoLiquidacao_Descricao(const std::string& codigo) const {
  // Each row pairs a code with its text. Codes must be entered in upper case, because the value
  // searched for is raised to upper case first. Mind the look-alikes: "B0" and "Q0" end in the
  // digit zero, "AO" in the letter O.
  static const char* const k[][2] = {
      {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
      {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
      {"AO", "ACERTO ONLINE"},
      {"BC", "BANCOS CORRESPONDENTES"},
      {"BF", "ITAÚ BANKFONE"},
      {"BL", "ITAÚ BANKLINE"},
      {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
      {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
      {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
      {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
      {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
      {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
      {"B6", "OUTROS BANCOS – TELEFONE"},
      {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
      {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
      {"CI", "CORRESPONDENTE ITAÚ"},
      {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
      {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
      {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
      {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
      {"EA", "TERMINAL DE CAIXA"},
      {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"},
      {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
      {"ST", "PAGAMENTO VIA SELTEC"}};
  // The comparison below is exact, so spaces and case have to be evened out before it: " b1" is
  // found as "B1".
  const std::string c = UpperCase(Trim(codigo));
  for (const auto& p : k)
    if (c == p[0]) return p[1];
  // Unlike the rejection lookup, there is no generic text for an unknown code. The caller still
  // has the code itself, which LerDetalheRetorno400 keeps in CodigoLiquidacao.
  return {};
}

}  // namespace boleto
