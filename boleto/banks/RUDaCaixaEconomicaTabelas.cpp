// Caixa occurrence codes both ways, occurrence descriptions, motive and settlement texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaCaixaEconomica.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;
using tabela::Ocorrencia;

// A row joins code, type and description, and serves the lookups in both directions. A type
// appears in one row only, which keeps the way back from type to code unambiguous; a second row
// for the same type would break that. Codes left out, such as 10 or 11, read as no occurrence. The
// texts already carry their number, so it need not be put in front again.
constexpr Ocorrencia kRetorno240[] = {
    {1, TO::toRetornoSolicitacaoImpressaoTituloConfirmada, "01-Solicitação de Impressão de Títulos Confirmada"},
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {5, TO::toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {6, TO::toRetornoLiquidado, "06-Liquidação"},
    {7, TO::toRetornoRecebimentoInstrucaoConcederDesconto, "07-Confirmação do Recebimento da Instrução de Desconto"},
    {8, TO::toRetornoRecebimentoInstrucaoCancelarDesconto, "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, TO::toRetornoBaixado, "09-Baixa"},
    {12, TO::toRetornoRecebimentoInstrucaoConcederAbatimento, "12-Confirmação Recebimento Instrução de Abatimento"},
    {13, TO::toRetornoRecebimentoInstrucaoCancelarAbatimento, "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, TO::toRetornoRecebimentoInstrucaoAlterarVencimento, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    // Code 17 has no description of its own in the bank's table.
    {17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, nullptr},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {24, TO::toRetornoRetiradoDeCartorio, "24-Retirada de Cartório"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por ter sido protestado)"},
    {26, TO::toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {27, TO::toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {28, TO::toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {30, TO::toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {35, TO::toRetornoConfirmacaoInclusaoBancoSacado, "35-Confirmação de Inclusão Banco de Sacado"},
    {36, TO::toRetornoConfirmacaoAlteracaoBancoSacado, "36-Confirmação de Alteração Banco de Sacado"},
    {37, TO::toRetornoConfirmacaoExclusaoBancoSacado, "37-Confirmação de Exclusão Banco de Sacado"},
    {38, TO::toRetornoEmissaoBloquetoBancoSacado, "38-Emissão de Bloquetos de Banco de Sacado"},
    {39, TO::toRetornoManutencaoSacadoRejeitada, "39-Manutenção de Sacado Rejeitada"},
    {40, TO::toRetornoEntradaTituloBancoSacadoRejeitada, "40-Entrada de Título via Banco de Sacado Rejeitada"},
    {41, TO::toRetornoManutencaoBancoSacadoRejeitada, "41-Manutenção de Banco de Sacado Rejeitada"},
    {44, TO::toRetornoBaixaOuLiquidacaoEstornada, "44-Estorno de Baixa / Liquidação"},
    {45, TO::toRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},
    {46, TO::toRetornoLiquidadoOnLine, "46-Liquidação On-line"},
    {47, TO::toRetornoEstornoLiquidacaoOnLine, "47-Estorno de Liquidação On-line"},
    {51, TO::toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {52, TO::toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {53, TO::toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {61, TO::toRetornoConfirmacaoAlteracaoValorNominal, "61-Confirmação de Alteração do Valor Nominal do Título"},
    {62, TO::toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo, "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"}};

// The same number often means something else than in the 240 table: 2 is a manual write-off here
// and a confirmed entry there, and settlement is 21 here but 6 there. The two tables must
// therefore not be merged, and the layout has to be known before a code is read. Some types occur
// in both, such as toRetornoLiquidado, so the way back from type to code depends on the layout
// too.
constexpr Ocorrencia kRetorno400[] = {
    {1, TO::toRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {2, TO::toRetornoBaixaManualConfirmada, "02-Baixa Manual Confirmada"},
    {3, TO::toRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {4, TO::toRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {5, TO::toRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {6, TO::toRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {7, TO::toRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {8, TO::toRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {9, TO::toRetornoDadosAlterados, "09-Alteração Confirmada"},
    {10, TO::toRetornoAlteracaoReemissaoBloquetoConfirmada, "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {11, TO::toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada, "11-Alteração da Opção de Protesto para Devolução Confirmada"},
    {12, TO::toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada, "12-Alteração da Opção de Devolução para Protesto Confirmada"},
    {20, TO::toRetornoTituloEmSer, "20-Em Ser"},
    {21, TO::toRetornoLiquidado, "21-Liquidação"},
    {22, TO::toRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {23, TO::toRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {25, TO::toRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {26, TO::toRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {27, TO::toRetornoProtestoSustado, "27-Sustação de Protesto"},
    {28, TO::toRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {29, TO::toRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {30, TO::toRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {31, TO::toRetornoTarifaDeManutencaoDeTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {32, TO::toRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {33, TO::toRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {34, TO::toRetornoDebitoTarifas, "34-Tarifas Diversas"},
    {99, TO::toRetornoRegistroRecusado, "99-Rejeição do Título"}};

// Has no row for 1, because registration is the fallback in both directions: an unlisted code
// reads as toRemessaRegistrar and an unlisted type is written as 01. An instruction forgotten here
// would therefore be taken for a registration without any error. The 400 records do not use these
// numbers; they have their own list in ocorrencia400.
constexpr CodigoTipo kRemessa240[] = {
    {2, TO::toRemessaBaixar}, {4, TO::toRemessaConcederAbatimento}, {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento}, {7, TO::toRemessaConcederDesconto}, {8, TO::toRemessaCancelarDesconto},
    {9, TO::toRemessaProtestar}, {10, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {11, TO::toRemessaCancelarInstrucaoProtesto}, {12, TO::toRemessaAlterarJurosMora},
    {13, TO::toRemessaDispensarJuros}, {14, TO::toRemessaAlterarMulta}, {15, TO::toRemessaDispensarMulta},
    {16, TO::toRemessaAlterarDesconto}, {17, TO::toRemessaNaoConcederDesconto},
    {18, TO::toRemessaAlterarValorAbatimento}, {31, TO::toRemessaAlterarNomeEnderecoSacado},
    {33, TO::toRemessaAlterarDadosRateioCredito}, {34, TO::toRemessaPedidoCancelamentoDadosRateioCredito},
    {37, TO::toRemessaAlterarDadosPagador}, {47, TO::toRemessaAlterarValorTitulo},
    {48, TO::toRemessaAlterarValorMinimo}};

// Serves write-offs as well as settlements, so it mixes the place of payment, such as 2 for a
// lottery shop, with the reason for a write-off, such as 12 for an expired term. Motives with no
// row, such as 1, get the general text.
constexpr CodigoTexto kLiquidacao240[] = {
    {2, "02-Casa Lotérica"}, {3, "03-Agências CAIXA"}, {4, "04-Compensação Eletrônica"},
    {5, "05-Compensação Convencional"}, {6, "06-Internet Banking"}, {7, "07-Correspondente Bancário"},
    {8, "08-Em Cartório"}, {9, "09-Comandada Banco"}, {10, "10-Comandada Cliente via Arquivo"},
    {11, "11-Comandada Cliente On-line"}, {12, "12-Decurso Prazo - Cliente"}, {13, "13-Decurso Prazo - Banco"},
    {14, "14-Protestado"}};

// Explains the motive of a fee debit only. The numbering has gaps, for example between 21 and 31,
// and a motive falling in one is shown with the general text instead of an empty one.
constexpr CodigoTexto kTarifas240[] = {
    {1, "01-Tarifa de Extrato de Posição"}, {2, "02-Tarifa de Manutenção de Título Vencido"},
    {3, "03-Tarifa de Sustação"}, {4, "04-Tarifa de Protesto"}, {5, "05-Tarifa de Outras Instruções"},
    {6, "06-Tarifa de Outras Ocorrências"}, {7, "07-Tarifa de Envio de Duplicata ao Sacado"},
    {8, "08-Custas de Protesto"}, {9, "09-Custas de Sustação de Protesto"}, {10, "10-Custas de Cartório Distribuidor"},
    {11, "11-Custas de Edital"}, {12, "12-Redisponibilização de Arquivo Retorno Eletrônico"},
    {13, "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"}, {14, "14-Tarifa Sobre Reapresentação Automática"},
    {15, "15-Banco de Sacados"}, {16, "16-Tarifa Sobre Informações Via Fax"},
    {17, "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
    {18, "18-Emissão de Bloqueto Pré-impresso CAIXA matricial"}, {19, "19-Emissão de Bloqueto Pré-impresso CAIXA A4"},
    {20, "20-Emissão de Bloqueto Padrão CAIXA"}, {21, "21-Emissão de Bloqueto/Carnê"},
    {31, "31-Emissão de Aviso de Vencido"}, {42, "42-Alteração cadastral de dados do título - sem emissão de aviso"},
    {45, "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"}};

// Shorter than its 240 counterpart and with some other wording, so the two are not
// interchangeable: motive 5 has a text there, but here it gives "05 - Outros Motivos". The same
// holds for 12 to 14.
constexpr CodigoTexto kLiquidacao400[] = {
    {2, "02-Unidade Lotérica"}, {3, "03-Agências CAIXA"}, {4, "04-Compensação Eletrônica"},
    {6, "06-Internet Banking"}, {7, "07-Correspondente CAIXAqui"}, {8, "08-Em Cartório"},
    {9, "09-Comandada Banco"}, {10, "10-Comandada Cliente via Arquivo"}, {11, "11-Comandada Cliente On-line"}};

// Numbers 2 to 12 stand for the same instructions that ocorrencia400 writes under these numbers,
// so the motive tells which kind of instruction the fee is for. It is consulted for the fee on
// overdue titles only; other fee types in the 400 layout get no motive text.
constexpr CodigoTexto kTarifas400[] = {
    {1, "01-Entrada de Título"}, {2, "02-Pedido de Baixa"}, {3, "03-Concessão de Abatimento"},
    {4, "04-Cancelamento de Abatimento"}, {5, "05-Alteração de Vencimento"}, {6, "06-Alteração do uso da Empresa"},
    {7, "07-Alteração do Prazo de Protesto"}, {8, "08-Alteração do Prazo de Devolução"},
    {9, "09-Alteração de outros dados"}, {10, "10-Alt de dados c/ emissão / emissão de bloqueto"},
    {11, "11-Alteração da opção de Protesto para Devolução"}, {12, "12-Alteração da opção de Devolução para Protesto"}};

// Runs from 1 to 99 without a gap, so among two-digit motives only 00 ends in the general text.
// Row 60 holds line breaks, which matters to code that expects a description to fit on one line.
// Four occurrence types share this table, the confirmed entry among them, so a text from here does
// not by itself mean that the title was refused.
constexpr CodigoTexto kRejeicoes240[] = {
    {1, "01-Código do Banco Inválido"},
    {2, "02-Código do Registro Detalhe Inválido"},
    {3, "03-Código do Segmento Inválido"},
    {4, "04-Código de Movimento Não Permitido para Carteira"},
    {5, "05-Código de Movimento Inválido"},
    {6, "06-Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {7, "07-Agência/Conta/DV Inválido"},
    {8, "08-Nosso Número Inválido"},
    {9, "09-Nosso Número Duplicado"},
    {10, "10-Carteira Inválida"},
    {11, "11-Forma de Cadastramento do Título Inválido"},
    {12, "12-Tipo de Documento Inválido"},
    {13, "13-Identificação da Emissão do Bloqueto Inválida"},
    {14, "14-Identificação da Distribuição do Bloqueto Inválida"},
    {15, "15-Características da Cobrança Incompatíveis"},
    {16, "16-Data de Vencimento Inválida"},
    {17, "17-Data de Vencimento Anterior a Data de Emissão"},
    {18, "18-Vencimento Fora do Prazo de Operação"},
    {19, "19-Título a Cargo de Bco Correspondentes c/ Vencto Inferior a XX Dias"},
    {20, "20-Valor do Título Inválido"},
    {21, "21-Espécie do Título Inválida"},
    {22, "22-Espécie do Título Não Permitida para a Carteira"},
    {23, "23-Aceite Inválido"},
    {24, "24-Data da Emissão Inválida"},
    {25, "25-Data da Emissão Posterior a Data de Entrada"},
    {26, "26-Código de Juros de Mora Inválido"},
    {27, "27-Valor/Taxa de Juros de Mora Inválido"},
    {28, "28-Código do Desconto Inválido"},
    {29, "29-Valor do Desconto Maior ou Igual ao Valor do Título"},
    {30, "30-Desconto a Conceder Não Confere"},
    {31, "31-Concessão de Desconto - Já Existe Desconto Anterior"},
    {32, "32-Valor do IOF Inválido"},
    {33, "33-Valor do Abatimento Inválido"},
    {34, "34-Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {35, "35-Valor a Conceder Não Confere"},
    {36, "36-Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {37, "37-Código para Protesto Inválido"},
    {38, "38-Prazo para Protesto Inválido"},
    {39, "39-Pedido de Protesto Não Permitido para o Título"},
    {40, "40-Título com Ordem de Protesto Emitida"},
    {41, "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {42, "42-Código para Baixa/Devolução Inválido"},
    {43, "43-Prazo para Baixa/Devolução Inválido"},
    {44, "44-Código da Moeda Inválido"},
    {45, "45-Nome do Pagador Não Informado"},
    {46, "46-Tipo/Número de Inscrição do Pagador Inválidos"},
    {47, "47-Endereço do Pagador Não Informado"},
    {48, "48-CEP Inválido"},
    {49, "49-CEP Sem Praça de Cobrança (Não Localizado)"},
    {50, "50-CEP Referente a um Banco Correspondente"},
    {51, "51-CEP incompatível com a Unidade da Federação"},
    {52, "52-Unidade da Federação Inválida"},
    {53, "53-Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {54, "54-Sacador/Avalista Não Informado"},
    {55, "55-Nosso número no Banco Correspondente Não Informado"},
    {56, "56-Código do Banco Correspondente Não Informado"},
    {57, "57-Código da Multa Inválido"},
    {58, "58-Data da Multa Inválida"},
    {59, "59-Valor/Percentual da Multa Inválido"},
    {60, "60-Movimento para Título Não Cadastrado. Erro genérico para as situações:\r\n\"Cedente não cadastrado\" ou\r\n\"Agência Cedente não cadastrada ou desativada\""},
    {61, "61-Alteração da Agência Cobradora/DV Inválida"},
    {62, "62-Tipo de Impressão Inválido"},
    {63, "63-Entrada para Título já Cadastrado"},
    {64, "64-Número da Linha Inválido"},
    {65, "65-Espécie de Título Não Permite a Instrução"},
    {66, "66-Valor Inválido para a Instrução"},
    {67, "67-Tipo de Inscrição do Sacador/Avalista Incompatível"},
    {68, "68-Movimento Não Permitido para Título Liquidado ou Baixado"},
    {69, "69-Alteração de Dados Não Permitida"},
    {70, "70-Apelido do Cliente Não Cadastrado"},
    {71, "71-Erro na Composição do Arquivo"},
    {72, "72-Lote de Serviço Inválido"},
    {73, "73-Código do Beneficiário Inválido"},
    {74, "74-Beneficiário Não Pertence à Cobrança Eletrônica"},
    {75, "75-Nome da Empresa Inválido"},
    {76, "76-Nome do Banco Inválido"},
    {77, "77-Código da Remessa Inválido"},
    {78, "78-Data/Hora de Geração do Arquivo Inválida"},
    {79, "79-Número Sequencial do Arquivo Inválido"},
    {80, "80-Versão do Layout do Arquivo Inválida"},
    {81, "81-Literal REMESSA-TESTE - Válido só p/ fase testes"},
    {82, "82-Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
    {83, "83-Tipo de Serviço Inválido"},
    {84, "84-Tipo de Operação Inválido"},
    {85, "85-Quantidade de Registros do Lote Inválida"},
    {86, "86-Quantidade de Títulos do Lote Inválida"},
    {87, "87-Valor Total dos Títulos do Lote Inválido"},
    {88, "88-Quantidade de Lotes do Arquivo Inválida"},
    {89, "89-Quantidade de Registros do Arquivo Inválida"},
    {90, "90-Registro Trailer de Lote Inválido"},
    {91, "91-Registro Trailer de Arquivo Inválido"},
    {92, "92-Registro Header de Lote Inválido"},
    {93, "93-Registro Header de Arquivo Inválido"},
    {94, "94-Data de Vencimento Inválida para a Modalidade"},
    {95, "95-Agência/Conta do Beneficiário Inválida"},
    {96, "96-Número do Celular Inválido"},
    {97, "97-Endereço de E-mail Inválido"},
    {98, "98-Data de Desconto Inválida"},
    {99, "99-Código de DDD inválido"},
};

// Unlike the other tables, these texts do not begin with their number; LerDetalheRetorno400 keeps
// the number in a list of its own. Rows run from 1 to 71, and 56 to 59 share one text, so the
// description alone does not tell those four apart. A motive above 71 yields an empty text, not
// the general one.
constexpr CodigoTexto kRejeicoes400[] = {
    {1, "Remessa sem registro tipo 0"},
    {2, "Identificação inválida da CAIXA no registro tipo 0"},
    {3, "Identificação inválida do serviço no registro tipo 0"},
    {4, "Código do Beneficiário inválido no registro tipo 0"},
    {5, "Agência do Beneficiário inválida no registro tipo 0"},
    {6, "Nome do Beneficiário não informado"},
    {7, "Data de gravação inválida"},
    {8, "Número sequencial da remessa inválido"},
    {9, "Tipo de registro inválido"},
    {10, "Sequencial do registro inválido"},
    {11, "Beneficiário não cadastrado na CAIXA"},
    {12, "Número de Remessa já Processada"},
    {13, "Tipo de inscrição do Beneficiário inválido"},
    {14, "Número de inscrição do Beneficiário inválido"},
    {15, "Código do Beneficiário não confere com o header"},
    {16, "Código de emissão do bloqueto inválido"},
    {17, "Código de entrega do bloqueto inválido"},
    {18, "Código da ocorrência inválido"},
    {19, "Modalidade do título inválida"},
    {20, "Nosso Número não informado"},
    {21, "Nosso Número duplicado"},
    {22, "Título não cadastrado para a ocorrência"},
    {23, "Título já liquidado ou baixado"},
    {24, "Nosso Número inválido para Cobrança Registrada emissão Beneficiário (14)"},
    {25, "Dígito do Nosso Número não confere"},
    {26, "Data de vencimento inválida"},
    {27, "Data de vencimento anterior à data de emissão"},
    {28, "Valor do título inválido"},
    {29, "Código do banco cobrador inválido"},
    {30, "Espécie do título inválida"},
    {31, "Aceite inválido"},
    {32, "Data de emissão inválida"},
    {33, "Primeira instrução inválida"},
    {34, "Segunda instrução inválida"},
    {35, "Valor de juros de mora inválido"},
    {36, "Data de desconto inválida"},
    {37, "Valor de desconto inválido"},
    {38, "Valor do IOF inválido"},
    {39, "Valor do abatimento inválido"},
    {40, "Tipo de inscrição do Pagador inválido"},
    {41, "Número de inscrição do Pagador inválido"},
    {42, "Nome do Pagador não informado"},
    {43, "Endereço do Pagador não informado"},
    {44, "Bairro do Pagador não informado"},
    {45, "CEP do Pagador inválido"},
    {46, "Cidade do Pagador não informada"},
    {47, "UF do Pagador inválida"},
    {48, "Data de multa inválida"},
    {49, "Valor de multa inválido"},
    {50, "Prazo de protesto/devolução inválido"},
    {51, "Nome do Sacador/Avalista inválido"},
    {52, "Instrução não permitida para a modalidade"},
    {53, "“USO DA EMPRESA” obrigatório"},
    {54, "Remessa sem registro tipo 9"},
    {55, "Quantidade de registros do trailer não confere"},
    {56, "Identificacao inválida da empresa na CAIXA"},
    {57, "Identificacao inválida da empresa na CAIXA"},
    {58, "Identificacao inválida da empresa na CAIXA"},
    {59, "Identificacao inválida da empresa na CAIXA"},
    {60, "Alteração de vencimento para data inválida"},
    {61, "Abatimento maior ou igual ao valor do título"},
    {62, "Desconto maior ou igual ao valor do título"},
    {63, "Título com protesto emitido"},
    {64, "Título em cartório"},
    {65, "Pedido de sustação sem instrução de protesto"},
    {66, "Alteração não permitida para título em cartório"},
    {67, "Mensagem do registro tipo 2 inválida"},
    {68, "Registro tipo 2 sem registro tipo 1 correspondente"},
    {69, "Número do celular do Pagador inválido"},
    {70, "E-mail do Pagador inválido"},
    {71, "Reenvio de SMS diferente de SMS ou SMS e postagem inválido"},
};

// Reads the boleto's layout at the moment of the call, and the setting named for the remessa also
// governs how return codes are read. A layout other than c240 is treated as 400. It must be set
// before a return file is read, or code 2 would come out as the wrong occurrence.
bool c240(TRUDaBoleto& b) { return b.LayoutRemessa == TRUDaLayoutRemessa::c240; }

// Building a std::string from a null pointer is undefined, and a lookup can give null in two ways:
// no row for the code, or a row without a text, such as 17 in the 240 table. Both become an empty
// text here.
std::string textoOuVazio(const char* t) { return t == nullptr ? std::string() : t; }

}  // namespace

// Reads a return code by the current layout: 6 is a settlement in 240 but a change of the
// company's own field in 400. LerDetalheRetorno400 stores the result in the title and then decides
// by it whether to keep a motive.
TO TRUDaCaixaEconomica::CodOcorrenciaToTipo(int codigo) {
  // Left without a value on purpose of the lookup below, which fills it; it may be read only after
  // that lookup has answered true.
  TO tipo;
  if (c240(RUDaBoleto()) ? tabela::Tipo(kRetorno240, codigo, tipo) : tabela::Tipo(kRetorno400, codigo, tipo))
    return tipo;
  // An unknown code is not an error: the caller gets the neutral type and goes on reading, so code
  // that needs a known occurrence must test for this value.
  return TO::toTipoOcorrenciaNenhum;
}

// Every type the readers give answers with its code, 17 included (code 17 reads back to
// its type, so its code is 17 and not an empty text).
std::string TRUDaCaixaEconomica::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  // The same type can have different codes in the two layouts: toRetornoBaixaPorProtesto is 25 in
  // both, but toRetornoEncaminhadoACartorio is 23 in 240 and 26 in 400.
  if (c240(RUDaBoleto()) ? tabela::Codigo(kRetorno240, v, codigo) : tabela::Codigo(kRetorno400, v, codigo))
    return codigo;
  // Types that the current layout does not know get an empty text, and TipoOcorrenciaToDescricao
  // relies on that to end with an empty description.
  return {};
}

// Goes from type to code and from code to text, so both steps must use the same layout.
// toRetornoLiquidado gives 6 and "06-Liquidação" in 240, or 21 and "21-Liquidação" in 400.
std::string TRUDaCaixaEconomica::TipoOcorrenciaToDescricao(TO v) {
  // An empty code becomes 0, a number that no row uses, so an unknown type cannot pick up another
  // occurrence's text.
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  // Code 17 in the 240 layout is known but has no text, so it comes out empty just like an unknown
  // type; an empty description does not prove that the type is unknown.
  return textoOuVazio(c240(RUDaBoleto()) ? tabela::Texto(kRetorno240, codigo) : tabela::Texto(kRetorno400, codigo));
}

// Uses the 240 numbers whatever layout is set, unlike the return lookups above, so codes of the
// 400 records must not be passed in: 3 means granting an abatement there, but has no row here and
// would read as a registration.
TO TRUDaCaixaEconomica::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  // The conditional reads tipo only after a successful lookup, as it has no value otherwise.
  return tabela::Tipo(kRemessa240, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Also tied to the 240 numbers. GerarRegistroTransacao400 does not call it but takes its
// occurrence from ocorrencia400.
std::string TRUDaCaixaEconomica::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  // The two directions are not mirror images: code 48 reads as toRemessaAlterarValorMinimo, but
  // that type is held back here and is written as 01. A round trip through both methods therefore
  // turns it into a registration.
  if (v != TO::toRemessaAlterarValorMinimo && tabela::Codigo(kRemessa240, v, codigo)) return codigo;
  // Reached by registration itself and by types with no row, return types included, so the answer
  // is never empty.
  return "01";
}

// The occurrence picks the table and the motive picks the row, because the same number has several
// meanings: in the 240 layout motive 8 is "08-Nosso Número Inválido" for a refusal, "08-Em
// Cartório" for a settlement and "08-Custas de Protesto" for a fee.
std::string TRUDaCaixaEconomica::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  // Made ready for both layouts: motive 1 gives "01 - Outros Motivos". The blanks around the dash
  // set it apart from the tables' own texts, which have none.
  const std::string outros = IntZero(motivo, 2) + " - Outros Motivos";
  if (c240(RUDaBoleto())) {
    // Stays null when the chosen table has no row for the motive, and that is what selects the
    // general text after the switch.
    const char* texto = nullptr;
    switch (v) {
      case TO::toRetornoAlteracaoOutrosDadosRejeitada:
      case TO::toRetornoInstrucaoRejeitada:
      case TO::toRetornoRegistroConfirmado:
      // The confirmed entry is in this group as well, so a motive sent along with an accepted
      // title is explained with the refusal texts.
      case TO::toRetornoRegistroRecusado: texto = tabela::Texto(kRejeicoes240, motivo); break;
      case TO::toRetornoBaixado:
      case TO::toRetornoLiquidado: texto = tabela::Texto(kLiquidacao240, motivo); break;
      case TO::toRetornoDebitoTarifas: texto = tabela::Texto(kTarifas240, motivo); break;
      // Leaves at once, so a type without a motive table gives an empty text and not the general
      // one; only a known type with an unknown motive reaches the return below.
      default: return {};
    }
    // The null test must come first, since the other branch turns the pointer into a std::string.
    return texto == nullptr ? outros : texto;
  }
  // The 400 layout explains fewer types than 240: confirmed entries and toRetornoDebitoTarifas,
  // for instance, have a table there but end in the default here.
  switch (v) {
    case TO::toRetornoBaixado:
    case TO::toRetornoLiquidado: {
      const char* texto = tabela::Texto(kLiquidacao400, motivo);
      // Settlement and write-off are the only types in this layout that fall back on the general
      // text; motive 5 takes this path.
      return texto == nullptr ? outros : texto;
    }
    // An unlisted motive gives an empty text, without its number. LerDetalheRetorno400 adds that
    // empty text all the same, which keeps its list of descriptions in step with its list of
    // motives.
    case TO::toRetornoRegistroRecusado: return textoOuVazio(tabela::Texto(kRejeicoes400, motivo));
    // Motive 2 gives "02-Pedido de Baixa", the instruction charged for, while a number above 12
    // gives an empty text.
    case TO::toRetornoTarifaDeManutencaoDeTitulosVencidos: return textoOuVazio(tabela::Texto(kTarifas400, motivo));
    default: return {};
  }
}

}  // namespace boleto
