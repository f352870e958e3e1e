#pragma once
// Reading the stored fiscal XML this area needs: the first element of a local name, and
// the access key a document carries in the Id of its infNFe, infCFe or infMDFe.
#include <string>
#include <string_view>

struct _xmlNode;

namespace configfiscal {

// The first element of this local name from `no` on (its siblings and what they hold,
// depth first), or null.
const _xmlNode* PrimeiroElemento(const _xmlNode* no, std::string_view nome);
// The 44 digits of the key of an NF-e, NFC-e, CF-e (or its cancellation) or MDF-e; empty
// when the text is not such a document. Throws when the text is not XML.
std::string ChaveDoDocumento(const std::string& xml);

}  // namespace configfiscal
