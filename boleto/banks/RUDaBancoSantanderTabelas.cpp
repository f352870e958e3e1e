// Santander occurrence codes both ways, occurrence descriptions and motive texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoSantander.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;

// Return codes whose meaning belongs to the CNAB 240 layout. CodOcorrenciaToTipo and
// TipoOcorrenciaToCod search this table before kRetornoComum, so a row here wins over a common
// one. That matters in both directions: 17 means a settlement after write-off here but a
// settlement at the notary's office in kRetorno400. The rows are not in code order (91 and 92 come
// before 61), so do not treat the table as sorted.
constexpr CodigoTipo kRetorno240[] = {
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro}, {24, TO::toRetornoRetiradoDeCartorio},
    {25, TO::toRetornoBaixaPorProtesto}, {26, TO::toRetornoInstrucaoRejeitada},
    {35, TO::toRetornoTituloDDAReconhecidoPagador}, {36, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {37, TO::toRetornoTituloDDARecusadoCIP}, {91, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {92, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal}};

// The CNAB 400 counterpart of kRetorno240. Codes 17, 24, 25 and 26 appear in both tables with
// different types, and the DDA types sit at 51-53 here instead of 35-37. A code or type added to
// one table therefore has to be checked against the other before it is copied or moved to the
// common table.
constexpr CodigoTipo kRetorno400[] = {
    {17, TO::toRetornoLiquidadoEmCartorio}, {24, TO::toRetornoCustasCartorio},
    {25, TO::toRetornoRecebimentoInstrucaoProtestar}, {26, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {51, TO::toRetornoTituloDDAReconhecidoPagador}, {52, TO::toRetornoTituloDDANaoReconhecidoPagador},
    {53, TO::toRetornoTituloDDARecusadoCIP}, {62, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {63, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal}};

// Codes with one meaning in both layouts, consulted only after the layout's own table has missed.
// Codes 17 and 24-26 are absent because their type depends on the layout. Some types here also
// have a row in a layout table, so code and type are not one to one: in 400, code 19 reads as
// RecebimentoInstrucaoProtestar, and that type is written back as 25, because kRetorno400 is
// searched first.
constexpr CodigoTipo kRetornoComum[] = {
    {1, TO::toRetornoTituloNaoExiste}, {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado},
    {4, TO::toRetornoTransferenciaCarteiraEntrada}, {5, TO::toRetornoTransferenciaCarteiraBaixa},
    {6, TO::toRetornoLiquidado}, {7, TO::toRetornoLiquidadoPorConta}, {8, TO::toRetornoLiquidadoSaldoRestante},
    {9, TO::toRetornoBaixaAutomatica}, {10, TO::toRetornoBaixadoInstAgencia}, {11, TO::toRetornoTituloEmSer},
    {12, TO::toRetornoAbatimentoConcedido}, {13, TO::toRetornoAbatimentoCancelado},
    {14, TO::toRetornoVencimentoAlterado}, {15, TO::toRetornoProtestado}, {16, TO::toRetornoTituloJaBaixado},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar}, {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
    {21, TO::toRetornoEncaminhadoACartorio}, {22, TO::toRetornoRetiradoDeCartorio},
    {23, TO::toRetornoEntradaEmCartorio}, {27, TO::toRetornoAlteracaoUsoCedente}, {28, TO::toRetornoDebitoTarifas},
    {29, TO::toRetornoOcorrenciasDoSacado}, {30, TO::toRetornoAlteracaoDadosRejeitados},
    {32, TO::toRetornoIOFInvalido}, {38, TO::toRetornoRecebimentoInstrucaoNaoProtestar},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal}};

// Texts for codes that read differently in CNAB 240, looked up before kDescricaoComum. The key is
// the code TipoOcorrenciaToCod produces, and each text already starts with that code, so the two
// numbers in a row have to agree. Codes 61, 91 and 92 have a type in kRetorno240 but no text here
// or in the common table, and their description comes out empty.
constexpr CodigoTexto kDescricao240[] = {
    {17, "17-Liq. Após Baixa/Liq.Tít. não Registrado"}, {24, "24-Retirada de Cartório/Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"}, {26, "26-Instrução Rejeitada"}, {51, "51-Título DDA Reconhecido Pelo Sacado"},
    {52, "52-Título DDA Não Reconhecido Pelo Sacado"}, {53, "53-Título DDA Recusado Pela CIP"},
    // The DDA occurrences are coded 35-37 in this layout; their texts are given under those codes too.
    {35, "35-Título DDA Reconhecido Pelo Sacado"}, {36, "36-Título DDA Não Reconhecido Pelo Sacado"},
    {37, "37-Título DDA Recusado Pela CIP"}};

// The same lookup for CNAB 400, where 17 and 24-26 carry other texts than in 240. Codes 61, 62 and
// 63 have types in kRetorno400 but no text, so their description is empty.
constexpr CodigoTexto kDescricao400[] = {
    {17, "17-Liquidado em Cartório"}, {24, "24-Custas de Cartório"}, {25, "25-Protestar Título"},
    {26, "26-Sustar Protesto"}, {35, "35-Título DDA Reconhecido Pelo Sacado"},
    {36, "36-Título DDA Não Reconhecido Pelo Sacado"}, {37, "37-Título DDA Recusado Pela CIP"},
    // The DDA occurrences are coded 51-53 in this layout; their texts are given under those codes too.
    {51, "51-Título DDA Reconhecido Pelo Sacado"}, {52, "52-Título DDA Não Reconhecido Pelo Sacado"},
    {53, "53-Título DDA Recusado Pela CIP"}};

// Texts shared by both layouts, used when the layout's own table has none. Codes below 10 carry
// their leading zero inside the text ("06-Liquidação"), because TipoOcorrenciaToDescricao returns
// the text as it stands and adds no number. A new row has to include its own two-digit prefix.
constexpr CodigoTexto kDescricaoComum[] = {
    {1, "01-Título Não Existe"}, {2, "02-Entrada Tít.Confirmada"}, {3, "03-Entrada Tít.Rejeitada"},
    {4, "04-Transf. de Carteira/Entrada"}, {5, "05-Transf. de Carteira/Baixa"}, {6, "06-Liquidação"},
    {7, "07-Liquidação por Conta"}, {8, "08-Liquidação por Saldo"}, {9, "09-Baixa Automática"},
    {10, "10-Tít.Baix.Conf.Instrução"}, {11, "11-Em Ser"}, {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"}, {14, "14-Prorrogação de Vencimento"}, {15, "15-Confirmação de Protesto"},
    {16, "16-Tít.Já Baixado/Liquidado"}, {19, "19-Recebimento da Instrução Protesto"},
    {20, "20-Recebimento da Instrução Não Protestar"}, {21, "21-Tít. Enviado a Cartório"},
    {22, "22-Tít. Retirado de Cartório"}, {23, "23-Remessa a Cartório"}, {27, "27-Confirmação alt.de outros dados"},
    {28, "28-Débito de tarifas e custas"}, {29, "29-Ocorrência do sacado"}, {30, "30-Alteração de dados rejeitada"},
    {32, "32-Código IOF Inválido"}, {38, "38-Recebimento da Instrução Não Protestar"}};

// Remittance instructions for CNAB 240. This table also serves CodOcorrenciaToTipoRemessa for both
// layouts, which works because it holds every row of kCodRemessa400 with the same type, plus 10,
// 11 and 31. Keep it a superset: a code added only to the 400 table would be written but read back
// as toRemessaRegistrar. Code 1 has no row because both directions use it as their default.
constexpr CodigoTipo kCodRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar}, {10, TO::toRemessaConcederDesconto},
    {11, TO::toRemessaCancelarDesconto}, {18, TO::toRemessaCancelarInstrucaoProtesto},
    {31, TO::toRemessaAlterarOutrosDados}, {47, TO::toRemessaAlteracaoValorNominal},
    {48, TO::toRemessaAlterarValorMinimo}, {49, TO::toRemessaAlterarValorMaximo}, {98, TO::toRemessaNaoProtestar}};

// Instructions written in CNAB 400. Granting a discount, cancelling one and altering other data
// have no row here, so TipoOcorrenciaToCodRemessa gives "01" for them in this layout, while 240
// gives "10", "11" and "31".
constexpr CodigoTipo kCodRemessa400[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaAlterarControleParticipante},
    {8, TO::toRemessaAlterarNumeroControle}, {9, TO::toRemessaProtestar}, {18, TO::toRemessaCancelarInstrucaoProtesto},
    {47, TO::toRemessaAlteracaoValorNominal}, {48, TO::toRemessaAlterarValorMinimo},
    {49, TO::toRemessaAlterarValorMaximo}, {98, TO::toRemessaNaoProtestar}};

// How a title was settled, in CNAB 240. These numbers are read as motives only when the occurrence
// is one of the settlement types; under a refusal the same number is looked up in kRejeicoes240.
// Motive 3 is "03-No próprio banco" here and an invalid segment code there.
constexpr CodigoTexto kLiquidacao240[] = {
    {1, "01-Por saldo"}, {2, "02-Por conta"}, {3, "03-No próprio banco"}, {4, "04-Compensação eletrônica"},
    {5, "05-Compensação convencional"}, {6, "06-Arquivo magnético"}, {7, "07-Após feriado local"},
    {8, "08-Em cartório"}, {9, "09-Pagamento Parcial"}};

// Motives for CNAB 400, one table whatever the occurrence type. Codes reach three digits, and the
// texts carry no number, because CodMotivoRejeicaoToDescricao puts a three-digit one in front. The
// numbering has gaps, for example 23, 40 and 50; a motive that falls in one gets the generic
// "Outros Motivos" wording.
constexpr CodigoTexto kMotivos400[] = {
    {1, "NOSSO NUMERO NAO NUMERICO"},
    {2, "VALOR DO ABATIMENTO NAO NUMERICO"},
    {3, "DATA VENCIMENTO NAO NUMERICA"},
    {4, "CONTA COBRANCA NAO NUMERICA"},
    {5, "CODIGO DA CARTEIRA NAO NUMERICO"},
    {6, "CODIGO DA CARTEIRA INVALIDO"},
    {7, "ESPECIE DO DOCUMENTO INVALIDA"},
    {8, "UNIDADE DE VALOR NAO NUMERICA"},
    {9, "UNIDADE DE VALOR INVALIDA"},
    {10, "CODIGO PRIMEIRA INSTRUCAO NAO NUMERICA"},
    {11, "CODIGO SEGUNDA INSTRUCAO NAO NUMERICA"},
    {12, "VALOR DO TITULO EM OUTRA UNIDADE"},
    {13, "VALOR DO TITULO NAO NUMERICO"},
    {14, "VALOR DE MORA NAO NUMERICO"},
    {15, "DATA EMISSAO NAO NUMERICA"},
    {16, "DATA DE VENCIMENTO INVALIDA"},
    {17, "CODIGO DA AGENCIA COBRADORA NAO NUMERICA"},
    {18, "VALOR DO IOC NAO NUMERICO"},
    {19, "NUMERO DO CEP NAO NUMERICO"},
    {20, "TIPO INSCRICAO NAO NUMERICO"},
    {21, "NUMERO DO CGC OU CPF NAO NUMERICO"},
    {22, "CODIGO OCORRENCIA INVALIDO"},
    {24, "TOTAL PARCELA NAO NUMERICO"},
    {25, "VALOR DESCONTO NAO NUMERICO"},
    {26, "CODIGO BANCO COBRADOR INVALIDO"},
    {27, "NUMERO PARCELAS CARNE NAO NUMERICO"},
    {28, "NUMERO PARCELAS CARNE ZERADO"},
    {29, "VALOR DE MORA INVALIDO"},
    {30, "DT VENC MENOR DE 15 DIAS DA DT PROCES"},
    {39, "PERFIL NAO ACEITA TITULO EM BCO CORRESP"},
    {41, "AGENCIA COBRADORA NAO ENCONTRADA"},
    {42, "CONTA COBRANCA INVALIDA"},
    {43, "NAO BAIXAR, COMPL. INFORMADO INVALIDO"},
    {44, "NAO PROTESTAR, COMPL. INFORMADO INVALIDO"},
    {45, "QTD DE DIAS DE BAIXA NAO PREENCHIDO"},
    {46, "QTD DE DIAS PROTESTO NAO PREENCHIDO"},
    {47, "TOT PARC. INF. NAO BATE C/ QTD PARC GER"},
    {48, "CARNE COM PARCELAS COM ERRO"},
    {49, "SEU NUMERO NAO CONFERE COM O CARNE"},
    {51, "TITULO NAO ENCONTRADO"},
    {52, "OCOR. NAO ACATADA, TITULO LIQUIDADO"},
    {53, "OCOR. NAO ACATADA, TITULO BAIXADO"},
    {54, "TITULO COM ORDEM DE PROTESTO JA EMITIDA"},
    {55, "OCOR. NAO ACATADA, TITULO JA PROTESTADO"},
    {56, "OCOR. NAO ACATADA, TIT. NAO VENCIDO"},
    {57, "CEP DO SACADO INCORRETO"},
    {58, "CGC/CPF INCORRETO"},
    {59, "INSTRUCAO ACEITA SO P/ COBRANCA SIMPLES"},
    {60, "ESPECIE DOCUMENTO NAO PROTESTAVEL"},
    {61, "CEDENTE SEM CARTA DE PROTESTO"},
    {62, "SACADO NAO PROTESTAVEL"},
    {63, "CEP NAO ENCONTRADO NA TABELA DE PRACAS"},
    {64, "TIPO DE COBRANCA NAO PERMITE PROTESTO"},
    {65, "PEDIDO SUSTACAO JA SOLICITADO"},
    {66, "SUSTACAO PROTESTO FORA DE PRAZO"},
    {67, "CLIENTE NAO TRANSMITE REG. DE OCORRENCIA"},
    {68, "TIPO DE VENCIMENTO INVALIDO"},
    {69, "PRODUTO DIFERENTE DE COBRANCA SIMPLES"},
    {70, "DATA PRORROGACAO MENOR QUE DATA VENCTO"},
    {71, "DATA ANTECIPACAO MAIOR QUE DATA VENCTO"},
    {72, "DATA DOCUMENTO SUPERIOR A DATA INSTRUCAO"},
    {73, "ABATIMENTO MAIOR/IGUAL AO VALOR TITULO"},
    {74, "PRIM. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {75, "SEG. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {76, "TERC. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {77, "DESC. POR ANTEC. MAIOR/IGUAL VLR TITULO"},
    {78, "NAO EXISTE ABATIMENTO P/ CANCELAR"},
    {79, "NAO EXISTE PRIM. DESCONTO P/ CANCELAR"},
    {80, "NAO EXISTE SEG. DESCONTO P/ CANCELAR"},
    {81, "NAO EXISTE TERC. DESCONTO P/ CANCELAR"},
    {82, "NAO EXISTE DESC. POR ANTEC. P/ CANCELAR"},
    {84, "JA EXISTE SEGUNDO DESCONTO"},
    {85, "JA EXISTE TERCEIRO DESCONTO"},
    {86, "DATA SEGUNDO DESCONTO INVALIDA"},
    {87, "DATA TERCEIRO DESCONTO INVALIDA"},
    {89, "DATA MULTA MENOR/IGUAL QUE VENCIMENTO"},
    {90, "JA EXISTE DESCONTO POR DIA ANTECIPACAO"},
    {91, "JA EXISTE CONCESSAO DE DESCONTO"},
    {92, "NOSSO NUMERO JA CADASTRADO"},
    {93, "VALOR DO TITULO NAO INFORMADO"},
    {94, "VALOR TIT. EM OUTRA MOEDA NAO INFORMADO"},
    {95, "PERFIL NAO ACEITA VALOR TITULO ZERADO"},
    {96, "ESPECIE DOCTO NAO PERMITE PROTESTO"},
    {97, "ESPECIE DOCTO NAO PERMITE IOC"},
    {98, "DATA EMISSAO INVALIDA"},
    {99, "REGISTRO DUPLICADO NO MOVIMENTO DIÁRIO"},
    {100, "DATA EMISSAO MAIOR QUE A DATA VENCIMENTO"},
    {101, "NOME DO SACADO NAO INFORMADO"},
    {102, "ENDERECO DO SACADO NAO INFORMADO"},
    {103, "MUNICIPIO DO SACADO NAO INFORMADO"},
    {104, "UNIDADE DA FEDERACAO NAO INFORMADA"},
    {105, "TIPO INSCRICAO NAO EXISTE"},
    {106, "CGC/CPF NAO INFORMADO"},
    {107, "UNIDADE DA FEDERACAO INCORRETA"},
    {108, "DIGITO CGC/CPF INCORRETO"},
    {109, "VALOR MORA TEM QUE SER ZERO (TIT = ZERO)"},
    {110, "DATA PRIMEIRO DESCONTO INVALIDA"},
    {111, "DATA DESCONTO NAO NUMERICA"},
    {112, "VALOR DESCONTO NAO INFORMADO"},
    {113, "VALOR DESCONTO INVALIDO"},
    {114, "VALOR ABATIMENTO NAO INFORMADO"},
    {115, "VALOR ABATIMENTO MAIOR VALOR TITULO"},
    {116, "DATA MULTA NAO NUMERICA"},
    {117, "VALOR DESCONTO MAIOR VALOR TITULO"},
    {118, "DATA MULTA NAO INFORMADA"},
    {119, "DATA MULTA MAIOR QUE DATA DE VENCIMENTO"},
    {120, "PERCENTUAL MULTA NAO NUMERICO"},
    {121, "PERCENTUAL MULTA NAO INFORMADO"},
    {122, "VALOR IOF MAIOR QUE VALOR TITULO"},
    {123, "CEP DO SACADO NAO NUMERICO"},
    {124, "CEP SACADO NAO ENCONTRADO"},
    {126, "CODIGO P. BAIXA / DEVOL. INVALIDO"},
    {127, "CODIGO P. BAIXA / DEVOL. NAO NUMERICA"},
    {128, "CODIGO PROTESTO INVALIDO"},
    {129, "ESPEC DE DOCUMENTO NAO NUMERICA"},
    {130, "FORMA DE CADASTRAMENTO NAO NUMERICA"},
    {131, "FORMA DE CADASTRAMENTO INVALIDA"},
    {132, "FORMA CADAST. 2 INVALIDA PARA CARTEIRA 3"},
    {133, "FORMA CADAST. 2 INVALIDA PARA CARTEIRA 4"},
    {134, "CODIGO DO MOV. REMESSA NAO NUMERICO"},
    {135, "CODIGO DO MOV. REMESSA INVALIDO"},
    {136, "CODIGO BCO NA COMPENSACAO NAO NUMERICO"},
    {138, "NUM. LOTE REMESSA(DETALHE) NAO NUMERICO"},
    {140, "COD. SEQUEC.DO REG. DETALHE INVALIDO"},
    {141, "NUM. SEQ. REG. DO LOTE NAO NUMERICO"},
    {142, "NUM.AG.CEDENTE/DIG.NAO NUMERICO"},
    {144, "TIPO DE DOCUMENTO NAO NUMERICO"},
    {145, "TIPO DE DOCUMENTO INVALIDO"},
    {146, "CODIGO P. PROTESTO NAO NUMERICO"},
    {147, "QTDE DE DIAS P. PROTESTO INVALIDO"},
    {148, "QTDE DE DIAS P. PROTESTO NAO NUMERICO"},
    {149, "CODIGO DE MORA INVALIDO"},
    {150, "CODIGO DE MORA NAO NUMERICO"},
    {151, "VL.MORA IGUAL A ZEROS P. COD.MORA 1"},
    {152, "VL. TAXA MORA IGUAL A ZEROS P.COD MORA 2"},
    {154, "VL. MORA NAO NUMERICO P. COD MORA 2"},
    {155, "VL. TAXA MORA INVALIDO P. COD.MORA 4"},
    {156, "QTDE DIAS P.BAIXA/DEVOL. NAO NUMERICO"},
    {157, "QTDE DIAS BAIXA/DEV. INVALIDO P. COD. 1"},
    {158, "QTDE DIAS BAIXA/DEV. INVALIDO P.COD. 2"},
    {160, "BAIRRO DO SACADO NAO INFORMADO"},
    {161, "TIPO INSC.CPF/CGC SACADOR/AVAL.NAO NUM."},
    {162, "INDICADOR DE CARNE NAO NUMERICO"},
    {163, "NUM. TOTAL DE PARC.CARNE NAO NUMERICO"},
    {164, "NUMERO DO PLANO NAO NUMERICO"},
    {165, "INDICADOR DE PARCELAS CARNE INVALIDO"},
    {166, "N.SEQ. PARCELA INV.P.INDIC. MAIOR 0"},
    {167, "N. SEQ.PARCELA INV.P.INDIC.DIF.MAIOR 0"},
    {168, "N.TOT.PARC.INV.P.INDIC. MAIOR ZEROS"},
    {169, "NUM.TOT.PARC.INV.P.INDIC.DIFER.MAIOR 0"},
    {170, "FORMA DE CADASTRAMENTO 2 INV.P.CART.5"},
    {199, "TIPO INSC.CGC/CPF SACADOR.AVAL.INVAL."},
    {200, "NUM.INSC.(CGC)SACADOR/AVAL.NAO NUMERICO"},
    {201, "ALT. DO CONTR. PARTICIPANTE INVALIDO"},
    {202, "ALT. DO SEU NUMERO INVALIDA"},
    {218, "BCO COMPENSACAO NAO NUMERICO (D3Q)"},
    {219, "BCO COMPENSACAO INVALIDO (D3Q)"},
    {220, "NUM. DO LOTE REMESSA NAO NUMERICO(D3Q)"},
    {221, "NUM. SEQ. REG. NO LOTE (D3Q)"},
    {222, "TIPO INSC.SACADO NAO NUMERICO (D3Q)"},
    {223, "TIPO INSC.SACADO INVALIDO (D3Q)"},
    {224, "NUM.INSC.SACADO NAO NUMERICO (D3Q)"},
    {225, "NUM.INSC.SAC.INV.P.TIPO INSC.0 E 9(D3Q)"},
    {226, "NUM.BCO COMPENSACAO NAO NUMERICO (D3R)"},
    {228, "NUM. LOTE REMESSA NAO NUMERICO (D3R)"},
    {229, "NUM. SEQ. REG. LOTE NAO NUMERICO (D3R)"},
    {246, "COD.BCO COMPENSACAO NAO NUMERICO (D3S)"},
    {247, "COD. BANCO COMPENSACAO INVALIDO (D3S)"},
    {248, "NUM.LOTE REMESSA NAO NUMERICO (D3S)"},
    {249, "NUM.SEQ.DO REG.LOTE NAO NUMERICO (D3S)"},
    {250, "NUM.IDENT.DE IMPRESSAO NAO NUMERICO(D3S)"},
    {251, "NUM.IDENT.DE IMPRESSAO INVALIDO (D3S)"},
    {252, "NUM.LINHA IMPRESSA NAO NUMERICO(D3S)"},
    {253, "COD.MSG. P/REC. SAC. NAO NUMERICO (D3S)"},
    {254, "COD.MSG.P/REC.SACADO INVALIDO(D3S)"},
    {258, "VL.MORA NAO NUMERICO P.COD=4(D3P)"},
    {259, "CAD.TXPERM.SK.INV.P.COD.MORA=4(D3P)"},
    {260, "VL.TIT(REAL).INV.P.COD.MORA = 1(DEP)"},
    {261, "VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
};

// Refusal motives for CNAB 240, used only for toRetornoComandoRecusado and
// toRetornoRegistroRecusado. The numbering is unrelated to kMotivos400: 8 is an invalid nosso
// número here and a non-numeric unit of value there, so the two tables cannot be merged. The texts
// are returned without a number in front, unlike the settlement texts, which contain theirs.
constexpr CodigoTexto kRejeicoes240[] = {
    {1, "Codigo do banco invalido"},
    {2, "Codigo do registro detalhe invalido"},
    {3, "Codigo do segmento invalido"},
    {4, "Codigo do movimento nao permitido para a carteira"},
    {5, "Codigo de movimento invalido"},
    {6, "Tipo/numero de inscricao do beneficiario invalidos"},
    {7, "Agencia/conta/DV invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {11, "Forma de cadastramento do titulo invalida"},
    {12, "Tipo de documento invalido"},
    {13, "Identificacao da emissao do boleto invalida"},
    {14, "Identificacao da distribuicao do boleto invalida"},
    {15, "Caracteristicas da cobranca incompativeis"},
    {16, "Data de vencimento invalida"},
    {17, "Data de vencimento anterior a data de emissao"},
    {18, "Vencimento fora do prazo de operacao"},
    {19, "Titulo a cargo de bancos correspondentes com vencimento inferior a XX dias"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie do titulo nao permitida para a carteira"},
    {23, "Aceite invalido"},
    {24, "Data da emissao invalida"},
    {25, "Data da emissao posterior a data de entrada"},
    {26, "Codigo de juros de mora invalido"},
    {27, "Valor/taxa de juros de mora invalido"},
    {28, "Codigo do desconto invalido"},
    {29, "Valor do desconto maior ou igual ao valor do titulo"},
    {30, "Desconto a conceder nao confere"},
    {31, "Concessao de desconto - ja existe desconto anterior"},
    {32, "Valor do IOF invalido"},
    {33, "Valor do abatimento invalido"},
    {34, "Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "Valor a conceder nao confere"},
    {36, "Concessao de abatimento - ja existe abatimento anterior"},
    {37, "Codigo para protesto invalido"},
    {38, "Prazo para protesto invalido"},
    {39, "Pedido de protesto nao permitido para o titulo"},
    {40, "Titulo com ordem de protesto emitida"},
    {41, "Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "Codigo para baixa/devolucao invalido"},
    {43, "Prazo para baixa/devolucao invalido"},
    {44, "Codigo da moeda invalido"},
    {45, "Nome do pagador nao informado"},
    {46, "Tipo/numero de inscricao do pagador invalidos"},
    {47, "Endereco do pagador nao informado"},
    {48, "CEP invalido"},
    {49, "CEP sem praca de cobranca (nao localizado)"},
    {50, "CEP referente a um banco correspondente"},
    {51, "CEP incompativel com a unidade da federacao"},
    {52, "Unidade da federacao invalida"},
    {53, "Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "Sacador/avalista nao informado"},
    {55, "Nosso numero no banco correspondente nao informado"},
    {56, "Codigo do banco correspondente nao informado"},
    {57, "Codigo da multa invalido"},
    {58, "Data da multa invalida"},
    {59, "Valor/percentual da multa invalido"},
    {60, "Movimento para titulo nao cadastrado"},
    {61, "Alteracao da agencia cobradora/dv invalida"},
    {62, "Tipo de impressao invalido"},
    {63, "Entrada para titulo ja cadastrado"},
    {64, "Numero da linha invalido"},
    {65, "A espécie de título não permite a instrução"},
    {72, "Entrada de título Sem Registro"},
    {90, "Identificador/Quantidade de Parcelas de carnê invalido"},
    {92, "Data de Desconto Inválida"},
};

// Chooses the table set for the lookups below. It tests the remittance layout even when return
// codes are being translated, so LayoutRemessa must match the layout of the return being read. Any
// value other than c240 falls to the 400 tables.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

}  // namespace

// Goes from the layout's own table to the common one and then to a catch-all type. Code 17 is
// answered by the first step with a type that depends on the layout; code 6 misses there and
// becomes toRetornoLiquidado from the common table. Code 35 is a DDA type in 240, but in 400 it
// misses both tables and ends as toRetornoOutrasOcorrencias.
TO TRUDaBancoSantander::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookups: it is returned only after one of them has
  // answered true, so keep each return behind its test.
  TO tipo;
  // The condition chooses between two whole calls rather than two tables, since the arrays differ
  // in type and size and cannot be the two results of one conditional passed by reference.
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  // This search has to stay second, or a common row could hide the meaning a code has in one
  // layout.
  if (tabela::Tipo(kRetornoComum, codigo, tipo)) return tipo;
  // An unlisted code is not an error: the return line still gets a type.
  return TO::toRetornoOutrasOcorrencias;
}

// The reverse search, in the same order as CodOcorrenciaToTipo. Where a type has a row in both the
// layout table and the common one, the layout's code is given: toRetornoRetiradoDeCartorio is "24"
// in 240, but "22" in 400, where only the common table has it. A code read and written back can
// therefore change.
std::string TRUDaBancoSantander::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  // Reached only for types the layout table does not list, such as toRetornoLiquidado, found here
  // under code 6.
  if (tabela::Codigo(kRetornoComum, v, codigo)) return codigo;
  // A type with no row in either table gets the code of toRetornoRegistroConfirmado, so the result
  // is never empty. toRetornoOutrasOcorrencias is one such type.
  return "02";
}

// Works from the type, not from the code in the file: the type is first turned into this layout's
// code, and that code picks the text. In 240 a returned 22 becomes toRetornoRetiradoDeCartorio,
// which gives "24" and so "24-Retirada de Cartório/Manutenção em Carteira". In 400 the same 22
// keeps its number and takes the common text.
std::string TRUDaBancoSantander::TipoOcorrenciaToDescricao(TO v) {
  // The tables are keyed by number while TipoOcorrenciaToCod gives text, so "06" is turned into 6.
  // Text that is not a number would become 0, which has no row.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  // The layout's text comes first for the same reason as the layout's codes: 25 is "25-Protestado
  // e Baixado" in 240 and "25-Protestar Título" in 400.
  const char* texto =
      c240(RUDaBoleto()) ? tabela::Texto(kDescricao240, codigo) : tabela::Texto(kDescricao400, codigo);
  // A null pointer marks a missing row, and only then is the common table tried, so a layout text
  // is never replaced.
  if (texto == nullptr) texto = tabela::Texto(kDescricaoComum, codigo);
  // The null test is required because a std::string cannot be built from a null pointer. A code
  // without text, such as 61, ends here as an empty string.
  return texto == nullptr ? std::string() : texto;
}

// Searches kCodRemessa240 whatever the layout, relying on that table covering all the 400 codes.
// Code 9 is toRemessaProtestar in both layouts.
TO TRUDaBancoSantander::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // Code 1 and every unlisted code are taken as the registration of a title.
  return tabela::Tipo(kCodRemessa240, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Unlike CodOcorrenciaToTipoRemessa, this does depend on the layout, so that an instruction 400
// does not list is not written with its 240 code.
std::string TRUDaBancoSantander::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  if (c240(RUDaBoleto()) ? tabela::Codigo(kCodRemessa240, v, codigo) : tabela::Codigo(kCodRemessa400, v, codigo))
    return codigo;
  // Registration has no row of its own and gets its code here, as does any type the layout's table
  // does not list.
  return "01";
}

// The layout decides first what the motive number means, and in 240 the occurrence type decides
// again. The caller must pass the type of the occurrence the motive came with: in 240, motive 8 is
// "Nosso numero invalido" under a refused registration and "08-Em cartório" under a settlement.
std::string TRUDaBancoSantander::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // In 400 the occurrence type v plays no part; one table answers for all.
  if (!c240(RUDaBoleto())) {
    const char* texto = tabela::Texto(kMotivos400, motivo);
    // The number is kept in the result even when there is no text. Motive 5 gives "005-CODIGO DA
    // CARTEIRA NAO NUMERICO", and 23, which has no row, gives "023 - Outros Motivos".
    return IntZero(motivo, 3) + (texto == nullptr ? std::string(" - Outros Motivos") : std::string("-") + texto);
  }
  // From here on the layout is 240, and each group of types has its own motive table. A type left
  // out of the groups goes to the default, even if its motive number exists in one of the tables.
  switch (v) {
    case TO::toRetornoComandoRecusado:
    case TO::toRetornoRegistroRecusado: {
      const char* texto = tabela::Texto(kRejeicoes240, motivo);
      // An unlisted refusal motive, such as 66, gives an empty string, not the generic wording of
      // the default branch.
      return texto == nullptr ? std::string() : texto;
    }
    // For settlements the motive tells how the payment was made. A new settlement type has to be
    // added to this group to get these texts.
    case TO::toRetornoLiquidado:
    case TO::toRetornoLiquidadoEmCartorio:
    case TO::toRetornoLiquidadoPorConta:
    case TO::toRetornoLiquidadoSaldoRestante:
    case TO::toRetornoLiquidadoSemRegistro: {
      const char* texto = tabela::Texto(kLiquidacao240, motivo);
      // No number is added, because these texts begin with it. A motive above 9 has no row and
      // gives an empty string.
      return texto == nullptr ? std::string() : texto;
    }
    // Types without a motive table keep only the number, padded to two digits here and not to
    // three as in 400: motive 7 gives "07 - Outros Motivos".
    default: return IntZero(motivo, 2) + " - Outros Motivos";
  }
}

}  // namespace boleto
