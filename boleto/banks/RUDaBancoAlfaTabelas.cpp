// Banco Alfa's rejection reasons by occurrence type.
#include "boleto/RUDaBoletoUtil.h"
#include "boleto/banks/RUDaBancoAlfa.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;

// Codes mean nothing without the occurrence type: 15 is an incompatible collection characteristic
// here, a deleted title in kBaixadoInstAgencia and a cheque payment in kLiquidado. Each text
// repeats its own code as a prefix, so the number and the prefix of an entry must be changed
// together; the lookup goes by the number and the user sees the prefix. Every code of this list is
// also in kInstrucaoRejeitada, but 5, 15 and 31 are worded differently there, so pointing both
// types at one list would change the returned text.
constexpr CodigoTexto kAlteracaoRejeitada[] = {
    {1, "01- Código do Banco inválido"},
    {4, "04- Código de ocorrência não permitido para a carteira"},
    {5, "05- Código da ocorrência não numérico"},
    {8, "08- Nosso número inválido"},
    {15, "15- Característica da cobrança incompatível"},
    {16, "16- Data de vencimento inválida"},
    {17, "17- Data de vencimento anterior a data de emissão"},
    {18, "18- Vencimento fora do prazo de operação"},
    {24, "24- Data de emissão inválida"},
    {29, "29- Valor do desconto maior/igual ao valor do título"},
    {30, "30- Desconto a conceder não confere"},
    {31, "31- Concessão de desconto já existente (desconto anterior)"},
    {33, "33- Valor do abatimento inválido"},
    {34, "34- Valor do abatimento maior/igual ao valor do título"},
    {38, "38- Prazo para protesto inválido"},
    {39, "39- Pedido de protesto não permitido para o título"},
    {40, "40- Título com ordem de protesto emitida"},
    {42, "42- Código para baixa/devolução inválido"},
    {60, "60- Movimento para título não cadastrado"},
    {85, "85- Título com pagamento vinculado"}};

// Code 0 is a real entry here, as it is in kRegistroConfirmado: motive 0 gives the text about
// instructions at the agency. Under the other lists of this file 0 finds nothing and ends as "00 -
// Outros Motivos".
constexpr CodigoTexto kBaixadoInstAgencia[] = {{0, "00- Baixado conforme instrucoes na agencia"},
                                               {14, "14- Titulo protestado"},
                                               {15, "15- Titulo excluido"},
                                               {16, "16- Titulo baixado pelo banco por decurso de prazo"},
                                               {20, "20- Titulo baixado e transferido para desconto"}};

// A list of one code: 10 is a write-off ordered by the client, while the same 10 in
// kBaixaRejeitada is an invalid wallet. Another motive for this type takes the fallback text.
constexpr CodigoTexto kBaixadoViaArquivo[] = {{10, "10- Baixa comandada pelo cliente"}};

// Its codes all occur in kInstrucaoRejeitada too, yet 15 has another meaning: here it covers
// wallet, agency, account and nosso número, there the characteristics of the collection. That
// entry alone keeps the two lists from being merged.
constexpr CodigoTexto kBaixaRejeitada[] = {
    {4, "04- Codigo de ocorrencia nao permitido para a carteira"},
    {7, "07- Agencia/conta/digito invalidos"},
    {8, "08- Nosso numero invalido"},
    {10, "10- Carteira invalida"},
    {15, "15- Carteira/agencia/conta/nosso numero invalidos"},
    {40, "40- Titulo com ordem de protesto emitida"},
    {42, "42- Codigo para baixa/devolucao invalido"},
    {60, "60- Movimento para titulo nao cadastrado"},
    {77, "77- Transferencia para desconto nao permitido para a carteira"},
    {85, "85- Titulo com pagamento vinculado"}};

// Under this type the motive names the fee charged and not an error: 4 is the protest fee, where
// the rejection lists use 4 for an occurrence not permitted for the wallet.
constexpr CodigoTexto kDebitoTarifas[] = {
    {3, "03- Tarifa de sustação"}, {4, "04- Tarifa de protesto"}, {8, "08- Custas de protesto"}};

// Both codes say that the debit attempts ran out; they differ in what became of the title, written
// off with 81 and still pending with 82.
constexpr CodigoTexto kDesagendamento[] = {{81, "81- Tentativas esgotadas, baixado"},
                                           {82, "82- Tentativas esgotadas, pendente"}};

constexpr CodigoTexto kCEPIrregular[] = {{48, "48- CEP inválido"}};

// These texts carry accents, as do those of the alteration, fee, CEP and refused-entry lists,
// while the write-off, settlement and confirmation lists are in plain letters. Code that compares
// or searches the returned text has to expect both forms, and an edit has to keep the file's
// encoding.
constexpr CodigoTexto kInstrucaoRejeitada[] = {
    {1, "01- Código do Banco inválido"},
    {2, "02- Código do registro detalhe inválido"},
    {4, "04- Código de ocorrência não permitido para a carteira"},
    {5, "05- Código de ocorrência não numérico"},
    {7, "07- Agência/conta/dígito inválidos"},
    {8, "08- Nosso número inválido"},
    {10, "10- Carteira inválida"},
    {15, "15- Características da cobrança incompatíveis"},
    {16, "16- Data de vencimento inválida"},
    {17, "17- Data de vencimento anterior a data de emissão"},
    {18, "18- Vencimento fora do prazo de operação"},
    {20, "20- Valor do título inválido"},
    {21, "21- Espécie do título inválida"},
    {22, "22- Espécie não permitida para a carteira"},
    {24, "24- Data de emissão inválida"},
    {28, "28- Código de desconto inválido"},
    {29, "29- Valor do desconto maior/igual ao valor do título"},
    {30, "30- Desconto a conceder não confere"},
    {31, "31- Concessão de desconto - já existe desconto anterior"},
    {33, "33- Valor do abatimento inválido"},
    {34, "34- Valor do abatimento maior/igual ao valor do título"},
    {36, "36- Concessão de abatimento - já existe abatimento anterior"},
    {38, "38- Prazo para protesto inválido"},
    {39, "39- Pedido de protesto não permitido para o título"},
    {40, "40- Título com ordem de protesto emitida"},
    {41, "41- Pedido de sustação para título sem instrução de protesto"},
    {42, "42- Código para baixa/devolução inválido"},
    {45, "45- Nome do pagador não informado"},
    {46, "46- Tipo/número de inscrição do pagador inválidos"},
    {47, "47- Endereço do pagador não informado"},
    {48, "48- CEP inválido"},
    {50, "50- CEP referente a um banco correspondente"},
    {53, "53- Tipo/número de inscrição do avalista inválidos"},
    {60, "60- Movimento para título não cadastrado"},
    {77, "77- Transferência para desconto não permitida para a carteira"},
    {85, "85- Título com pagamento vinculado"},
    {86, "86- Seu número inválido"}};

// Kept apart from kLiquidadoOutros because the wording for code 15 differs: a plain settlement
// names the title, the other two settlement types say only "Pago com cheque".
constexpr CodigoTexto kLiquidado[] = {{15, "15- Titulo pago com cheque"}};
constexpr CodigoTexto kLiquidadoOutros[] = {{15, "15- Pago com cheque"}};

// A confirmed entry can still bring a motive that reads like an error, or one that reports on the
// automatic debit (67 to 73 and 75). Code 74 is listed only for refused entries, so under a
// confirmation it comes out as "74 - Outros Motivos". The prefix has no blank after its hyphen
// here, unlike the neighbouring lists.
constexpr CodigoTexto kRegistroConfirmado[] = {
    {0, "00-Ocorrencia aceita"},
    {1, "01-Codigo do Banco invalido"},
    {4, "04-Codigo do movimento nao permitido para a carteira"},
    {15, "15-Caracteristicas da cobranca incompativeis"},
    {17, "17-Data de vencimento anterior a data de emissao"},
    {21, "21-Especie do titulo invalida"},
    {24, "24-Data da emissao invalida"},
    {38, "38-Prazo para protesto invalido"},
    {39, "39-Pedido para protesto nao permitido para o titulo"},
    {43, "43-Prazo para baixa e devolucao invalido"},
    {45, "45-Nome do pagador invalido"},
    {46, "46-Tipo/numero de inscricao do pagador invalidos"},
    {47, "47-Endereco do pagador nao informado"},
    {48, "48-CEP invalido"},
    {50, "50-CEP referente a banco correspondente"},
    {53, "53-Numero de inscricao do pagador/avalista invalidos (CPF/CNPJ)"},
    {54, "54-Pagador/avalista nao informado"},
    {67, "67-Debito automatico agendado"},
    {68, "68-Debito nao agendado - erro nos dados de remessa"},
    {69, "69-Debito nao agendado - pagador nao consta no cadastro de autorizante"},
    {70, "70-Debito nao agendado - beneficiario nao autorizado pelo pagador"},
    {71, "71-Debito nao agendado - beneficiario nao participa do debito automatico"},
    {72, "72-Debito nao agendado - codigo de moeda diferente de R$"},
    {73, "73-Debito nao agendado - data de vencimento invalida"},
    {75, "75-Debito nao agendado - tipo do numero de inscricao do debitado invalido"},
    {76, "76-Pagador eletronico DDA"},
    {86, "86-Seu numero do documento invalido"},
    {89, "89-E-mail do pagador nao enviado - titulo com debito automatico"},
    {90, "90-E-mail do pagador nao enviado - titulo de cobranca sem registro"}};

// The prefix ends in an en dash where the other lists use a hyphen, so cutting or matching the
// returned text at "-" does not work the same way for this type. Code 9, the duplicated nosso
// número, and 63, the title already registered, are found in this list alone.
constexpr CodigoTexto kRegistroRecusado[] = {
    {2, "02– Código do registro detalhe inválido"},
    {3, "03– Código da ocorrência inválida"},
    {4, "04– Código de ocorrência não permitida para a carteira"},
    {5, "05– Código de ocorrência não numérico"},
    {7, "07– Agência/conta/Digito - |Inválido"},
    {8, "08– Nosso número inválido"},
    {9, "09– Nosso número duplicado"},
    {10, "10– Carteira inválida"},
    {16, "16– Data de vencimento inválida"},
    {18, "18– Vencimento fora do prazo de operação"},
    {20, "20– Valor do título inválido"},
    {21, "21– Espécie do título inválida"},
    {22, "22– Espécie não permitida para a carteira"},
    {24, "24– Data de emissão inválida"},
    {38, "38– Prazo para protesto inválido"},
    {44, "44– Agência do beneficiário não prevista"},
    {50, "50– CEP irregular - banco correspondente"},
    {63, "63– Entrada para título já cadastrado"},
    {65, "65– Título rejeitado na operação - Cevar."},
    {68, "68– Débito não agendado - erro nos dados de remessa"},
    {69, "69– Débito não agendado - pagador não consta no cadastro de autorizante"},
    {70, "70– Débito não agendado - beneficiário não autorizado pelo pagador"},
    {71, "71– Débito não agendado - beneficiário não participa do débito automático"},
    {72, "72– Débito não agendado - código de moeda diferente de R$"},
    {73, "73– Débito não agendado - data de vencimento inválida"},
    {74, "74– Débito não agendado - conforme seu pedido, título não registrado"},
    {75, "75– Débito não agendado - tipo de número de inscrição do debitado inválido"}};

// Picks the list by type first and searches the code only inside it. A null result means either
// that the type has no list or that its list lacks the code; MotivoRejeicaoAlfa treats both alike.
// The pointer refers to a string literal, so it stays valid after the return.
const char* texto(TO tipo, int codigo) {
  switch (tipo) {
    case TO::toRetornoAlteracaoOutrosDadosRejeitada: return tabela::Texto(kAlteracaoRejeitada, codigo);
    case TO::toRetornoBaixadoInstAgencia: return tabela::Texto(kBaixadoInstAgencia, codigo);
    case TO::toRetornoBaixadoViaArquivo: return tabela::Texto(kBaixadoViaArquivo, codigo);
    case TO::toRetornoBaixaRejeitada: return tabela::Texto(kBaixaRejeitada, codigo);
    case TO::toRetornoDebitoTarifas: return tabela::Texto(kDebitoTarifas, codigo);
    case TO::toRetornoDesagendamentoDebitoAutomatico: return tabela::Texto(kDesagendamento, codigo);
    case TO::toRetornoEntradaRejeitaCEPIrregular: return tabela::Texto(kCEPIrregular, codigo);
    case TO::toRetornoInstrucaoRejeitada: return tabela::Texto(kInstrucaoRejeitada, codigo);
    case TO::toRetornoLiquidado: return tabela::Texto(kLiquidado, codigo);
    // Two settlement types share one list; an entry added to it shows up for both.
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoLiquidadoEmCartorio: return tabela::Texto(kLiquidadoOutros, codigo);
    case TO::toRetornoRegistroConfirmado: return tabela::Texto(kRegistroConfirmado, codigo);
    case TO::toRetornoRegistroRecusado: return tabela::Texto(kRegistroRecusado, codigo);
    // With this default a new occurrence type compiles without a case of its own and gets the
    // fallback text until a list is assigned to it.
    default: return nullptr;
  }
}
}  // namespace

std::string MotivoRejeicaoAlfa(TO tipo, int codigo) {
  // The null test has to come before the conversion, since a std::string must not be built from a
  // null pointer.
  if (const char* t = texto(tipo, codigo)) return t;
  // The number is padded to two digits and at most two characters of it are kept. Motive 7 of a
  // plain settlement, whose list holds only 15, gives "07 - Outros Motivos". This form has a blank
  // before the hyphen, which the listed texts do not.
  return Copy(IntZero(codigo, 2), 1, 2) + " - Outros Motivos";
}

}  // namespace boleto
