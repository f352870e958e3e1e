/*
 * Maps an occurrence type and a reason code to a text. Tables chosen by type hold the reference
 * wording, and one list of differing rows is laid over them for the other layouts. A lookup tries
 * those rows first, then picks the table by type and searches it by code. A miss travels up as
 * nullptr, and only the outermost function turns it into a generic text. The data is constant, so
 * calls share no changing state and need no particular order.
 */
#include "boleto/banks/RUDaMotivosRejeicao400.h"

#include "boleto/RUDaBoletoUtil.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;

// --- the reference list -------------------------------------------------------------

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

// Code 0 is a listed reason here and not a sign for "no reason", so a caller that turns a blank
// field into 0 gets the text for 00. The number at the front is part of the stored text and the
// lookup does not add it, so a new row has to give its code in both places to read like its
// neighbours.
constexpr CodigoTexto kMotivoBaixadoInstAgencia[] = {
    {0, "00-Baixado conforme instrucoes na agencia"},
    {14, "14-Titulo protestado"},
    {15, "15-Titulo excluido"},
    {16, "16-Titulo baixado pelo banco por decurso de prazo"},
    {20, "20-Titulo baixado e transferido para desconto"}};

// Tables do not fall back on each other: code 14, listed just above, is unknown here and
// MotivoRejeicao400 makes it "14 - Outros Motivos".
constexpr CodigoTexto kMotivoBaixadoViaArquivo[] = {{0, "00-Ocorrencia aceita"},
                                                    {10, "10=Baixa comandada pelo cliente"}};

// The doubled backslashes are C++ escapes, so code 7 yields a text with single ones. Row 42 names
// a service of one bank, and the Uniprime row in kDiferencas replaces it; a change of wording here
// reaches the other four lists.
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

// These reasons overlap with those of a rejected write-off but form a separate list with accented
// spelling. Code 42 reads differently in the two, and an edit in one table does not carry over to
// the other. Uniprime has its own text for code 28.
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

// Codes here run past 99, so a two-digit code could not reach the last rows. The gaps matter for
// the fallback: 108 is not listed and comes out of MotivoRejeicao400 as "10 - Outros Motivos",
// since that text keeps two characters. Uniprime replaces rows 13 and 110, while UniprimeNortePR
// and Bradesco replace row 13.
constexpr CodigoTexto kMotivoDebitoTarifas[] = {
    {2, "02-Tarifa de permanência título cadastrado"},
    {3, "03-Tarifa de sustação/Excl Negativação"},
    {4, "04-Tarifa de protesto/Inclusão Negativação"},
    {5, "05-Tarifa de outras instruções"},
    {6, "06-Tarifa de outras ocorrências"},
    {8, "08-Custas de protesto/Negativação"},
    {12, "12-Tarifa de registro"},
    {13, "13-Tarifa titulo pago no Bradesco"},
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

// Rows 83 and 84 serve the lists other than Bradesco, whose rows in kDiferencas say Pagador where
// these say Sacado; 81 and 82 are common to all five lists.
constexpr CodigoTexto kMotivoDesagendamento[] = {
    {81, "81-Tentativas esgotadas, baixado"},
    {82, "82-Tentativas esgotadas, pendente"},
    {83, "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
    {84, "84-Cancelado pelo sacado e baixado, conforme negociação"}};

// A single row still needs the array form, because the `texto` helper takes only arrays and
// deduces their length, here 1.
constexpr CodigoTexto kMotivoCEPIrregular[] = {{48, "48-CEP invalido"}};

// Row 42 sets this table apart from the next one: a plain settlement with code 42 gets "42-Rateio
// nao efetuado", while the two types served by kMotivoLiquidadoOutros get "42 - Outros Motivos".
constexpr CodigoTexto kMotivoLiquidado[] = {
    {0, "00-Titulo pago com dinheiro"}, {15, "15-Titulo pago com cheque"}, {42, "42-Rateio nao efetuado"}};

// Shared by toRetornoLiquidadoAposBaixaOuNaoRegistro and toRetornoLiquidadoEmCartorio, so an edit
// changes the texts of both types.
constexpr CodigoTexto kMotivoLiquidadoOutros[] = {{0, "00-Pago com dinheiro"}, {15, "15-Pago com cheque"}};

// Both rows have a Bradesco replacement in kDiferencas, so for that list neither text here is ever
// returned. An edit to the wording reaches the other four lists.
constexpr CodigoTexto kMotivoOcorrenciasSacado[] = {
    {78, "78-Sacado alega que faturamento e indevido"}, {116, "116-Sacado aceita/reconhece o faturamento"}};

// Code 0, plain acceptance, stands next to data errors and to automatic-debit results between 67
// and 75. Two codes come only from kDiferencas: 76 for MoneyPlus and Bradesco, 27 for
// UniprimeNortePR. Under the reference list 76 therefore gives "76 - Outros Motivos".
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
    {86, "86-Seu número do documento inválido"},
    {89, "89-Email Pagador não enviado – título com débito automático"},
    {90, "90-Email pagador não enviado – título de cobrança sem registro"}};

// From code 7 on the texts carry no number, and none is added on the way out: code 8 gives "Nosso
// numero invalido" alone. The rows for code 45 in kDiferencas keep to that form. A caller that
// needs the number has to take it from the code it passed in.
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
    {45, "Nome cedente nao informado"},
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

// --- the rows where a member's list differs from the reference ----------------------

struct Diferenca {
  // One list per row, so a text shared by two layouts is entered twice, as code 76 of MoneyPlus
  // and Bradesco is. A row for Referencia would have no effect, because the scan is skipped for
  // that list.
  TListaMotivos400 lista;
  // Part of the key, since a number changes meaning with the type: 13 is a fee under
  // toRetornoDebitoTarifas and an invalid slip-issue identification under
  // toRetornoRegistroRecusado.
  TO tipo;
  int codigo;
  // Replaces the reference text whole, including the number in front where the type's texts have
  // one. It must not be null, as a null would reach the caller as a code the list lacks.
  const char* texto;
};

// A row either rewords a code of the reference table or adds one it lacks, as code 27 of
// UniprimeNortePR and code 76 of MoneyPlus and Bradesco do under toRetornoRegistroConfirmado. No
// row removes a code. The scan stops at the first match, so each combination of list, type and
// code must appear once; a second row for it would never be reached. Where a layout has no row, as
// MoneyPlus for fees, the reference text applies.
constexpr Diferenca kDiferencas[] = {
    {TListaMotivos400::Uniprime, TO::toRetornoBaixaRejeitada, 42, "42-Codigo para baixa/devolucao invalido"},
    {TListaMotivos400::Uniprime, TO::toRetornoComandoRecusado, 28, "28-Código de desconto inválido"},
    {TListaMotivos400::Uniprime, TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no Uniprime"},
    {TListaMotivos400::Uniprime, TO::toRetornoDebitoTarifas, 110, "110-Tarifa reg/pagto Uniprime"},
    {TListaMotivos400::UniprimeNortePR, TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no banco cedente"},
    {TListaMotivos400::UniprimeNortePR, TO::toRetornoRegistroConfirmado, 27, "27-Valor/taxa de juros mora inválido"},
    {TListaMotivos400::UniprimeNortePR, TO::toRetornoRegistroRecusado, 45, "Nome do pagador nao informado"},
    {TListaMotivos400::MoneyPlus, TO::toRetornoRegistroConfirmado, 76,
     "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
     "empresas cadastradas nessa condição"},
    {TListaMotivos400::Bradesco, TO::toRetornoDebitoTarifas, 13, "13-Tarifa título pago no Bradesco"},
    {TListaMotivos400::Bradesco, TO::toRetornoDesagendamentoDebitoAutomatico, 83,
     "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
    {TListaMotivos400::Bradesco, TO::toRetornoDesagendamentoDebitoAutomatico, 84,
     "84-Cancelado pelo Pagador e baixado, conforme negociação"},
    {TListaMotivos400::Bradesco, TO::toRetornoOcorrenciasDoSacado, 78, "78-Pagador alega que faturamento e indevido"},
    {TListaMotivos400::Bradesco, TO::toRetornoOcorrenciasDoSacado, 116, "116-Pagador aceita/reconhece o faturamento"},
    {TListaMotivos400::Bradesco, TO::toRetornoRegistroConfirmado, 76,
     "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
     "empresas cadastradas nessa condição"},
    {TListaMotivos400::Bradesco, TO::toRetornoRegistroRecusado, 45, "Nome do pagador nao informado"},
};

// Takes the table by reference to array so that its length N is deduced; the tables differ in
// length and a plain pointer would lose it. Adding a row to a table thus needs no count to be
// updated.
template <std::size_t N>
const char* texto(const CodigoTexto (&t)[N], int codigo) {
  return tabela::Texto(t, codigo);
}

// Ties each type to its table, so a new table has no effect until a case here returns it. An
// unlisted type and a code missing from its table both end as nullptr, and callers cannot tell the
// two apart.
const char* referencia(TO tipo, int codigo) {
  switch (tipo) {
    case TO::toRetornoAlteracaoOutrosDadosRejeitada: return texto(kMotivoAlteracaoRejeitada, codigo);
    case TO::toRetornoBaixadoInstAgencia: return texto(kMotivoBaixadoInstAgencia, codigo);
    case TO::toRetornoBaixadoViaArquivo: return texto(kMotivoBaixadoViaArquivo, codigo);
    case TO::toRetornoBaixaRejeitada: return texto(kMotivoBaixaRejeitada, codigo);
    case TO::toRetornoComandoRecusado: return texto(kMotivoComandoRecusado, codigo);
    case TO::toRetornoDebitoTarifas: return texto(kMotivoDebitoTarifas, codigo);
    case TO::toRetornoDesagendamentoDebitoAutomatico: return texto(kMotivoDesagendamento, codigo);
    case TO::toRetornoEntradaRejeitaCEPIrregular: return texto(kMotivoCEPIrregular, codigo);
    case TO::toRetornoLiquidado: return texto(kMotivoLiquidado, codigo);
    // Two types, one table: code 15 gives "15-Pago com cheque" for either.
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoLiquidadoEmCartorio: return texto(kMotivoLiquidadoOutros, codigo);
    case TO::toRetornoOcorrenciasDoSacado: return texto(kMotivoOcorrenciasSacado, codigo);
    case TO::toRetornoRegistroConfirmado: return texto(kMotivoRegistroConfirmado, codigo);
    case TO::toRetornoRegistroRecusado: return texto(kMotivoRegistroRecusado, codigo);
    default: return nullptr;
  }
}
}  // namespace

// For code 13 of toRetornoDebitoTarifas, Uniprime stops at its own "13-Tarifa titulo pago no
// Uniprime". MoneyPlus has no such row, so it runs through the scan and gets the reference text,
// "13-Tarifa titulo pago no Bradesco". The result points to constant text, which the caller must
// not free.
const char* TextoMotivoRejeicao400(TO tipo, int codigo, TListaMotivos400 lista) {
  // The order matters: asking the table first would return its wording for any code both places
  // hold, and the replacements would never show.
  if (lista != TListaMotivos400::Referencia)
    for (const auto& d : kDiferencas)
      if (d.lista == lista && d.tipo == tipo && d.codigo == codigo) return d.texto;
  // Reached at once for the reference list, and for the others when no row matched list, type and
  // code together.
  return referencia(tipo, codigo);
}

// For callers without a fallback of their own. Code 3 under toRetornoLiquidado is not listed and
// becomes "03 - Outros Motivos"; a listed code comes back as stored.
std::string MotivoRejeicao400(TO tipo, int codigo, TListaMotivos400 lista) {
  // The null test has to come before the conversion, because a std::string must not be built from
  // a null pointer.
  if (const char* t = TextoMotivoRejeicao400(tipo, codigo, lista)) return t;
  // The code in decimal, padded to two characters and cut to its first two.
  return Copy(IntZero(codigo, 2), 1, 2) + " - Outros Motivos";
}

}  // namespace boleto
